// A seeded tournament with several games at once, killed with SIGKILL while some of its games
// run: the resume must read the tagged log lines of those games ("[1:3] Starting Round 1 ...")
// as it reads one game's, so that the draws are counted against every try the log shows and
// each cut game goes on with its next try, never with one it already played.
#include "model/setupsection.h"
#include "support/clifixture.h"
#include "support/recordfiles.h"

#include <QSettings>
#include <QTcpServer>
#include <QtTest>

#include <set>

namespace {

constexpr int gamesAtOnce = 2;

QByteArray everything(ChildProcess &cli)
{
    return cli.process().readAllStandardOutput();
}

bool portsAreFree(quint16 first)
{
    for (int place = 0; place < gamesAtOnce; ++place) {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, quint16(first + place)))
            return false;
    }
    return true;
}

// The tries with results in the folder, "round,game,try", sorted.
QStringList triesIn(const QString &folder)
{
    QStringList tries;
    for (const QString &line : recordLines(folder + QStringLiteral("/results.txt"))) {
        if (!tries.contains(line.section(QLatin1Char(','), 0, 2)))
            tries.append(line.section(QLatin1Char(','), 0, 2));
    }
    tries.sort();
    return tries;
}

} // namespace

class TestCliResumeAtOnce : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_killed_tournament_resumes_each_cut_game_with_its_next_try()
    {
        if (gamesAtOnce > mostGamesAtOnce())
            QSKIP("this machine has too few processors for two games at once");
        CliFixture fixture;
        // Games 1 to 3 are short; the later ones are long while the file "slow" exists, so the
        // kill finds them running.
        const QString counter = fixture.path(QStringLiteral("starts"));
        const QString slow = fixture.path(QStringLiteral("slow"));
        const QString script = fixture.path(QStringLiteral("server.sh"));
        const QString server =
            quotedPath(practiceServerPath()) + QStringLiteral(" --address 127.0.0.1 --port \"$1\"");
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Games start at the same time: the count is taken under a lock.
            file.write(
                QStringLiteral("#!/bin/sh\nexec 9>>'%1.lock'; flock 9\n"
                               "n=$(cat '%1' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '%1'\nflock -u 9\n"
                               "if [ $n -gt 3 ] && [ -e '%2' ]; then exec %3 --years 50 --pace 20; fi\n"
                               "exec %3 --years 1 --pace 0\n")
                    .arg(counter, slow, server)
                    .toUtf8());
            file.close();
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
            QFile marker(slow);
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        fixture.writeSettings(quotedPath(script) + QStringLiteral(" {port}"), {"Alpha", "Beta", "Gamma"});
        {
            // Each game's bots on that game's port.
            QSettings ini(fixture.settingsPath(), QSettings::IniFormat);
            for (int bot = 1; bot <= 3; ++bot)
                ini.setValue(QStringLiteral("bot%1/sBotComm").arg(bot),
                             quotedPath(practiceBotPath()) +
                                 QStringLiteral(" --host {host} --port {port} --name ") +
                                 ini.value(QStringLiteral("bot%1/sBotName").arg(bot)).toString());
            ini.setValue(QStringLiteral("timeouts/lTurnTO"), QStringLiteral("30"));
        }
        const QString plan = fixture.writePlan(
            QStringLiteral("AtOnce"), 1,
            QStringLiteral("gamesAtOnce = %1\n[round1]\ngames = 5\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\n"
                           "bot = Gamma, 0, 7\n")
                .arg(gamesAtOnce));

        const std::unique_ptr<ChildProcess> cli =
            fixture.start({"--plan", plan, "--seed", "42", "--no-bot-check"});
        QVERIFY(cli);
        QByteArray output;
        // The short games ended, more of them than games run at once, and both long ones are under way.
        QTRY_VERIFY2_WITH_TIMEOUT((output += everything(*cli)).count(" - Ending Round 1 Game ") >= 3 &&
                                      output.count(" - Spring 1901") >= 5,
                                  output.constData(), 60000);
        cli->stop();
        QVERIFY(QFile::remove(slow));
        const QString folder = fixture.folder(QStringLiteral("AtOnce"));
        const QStringList finished = triesIn(folder);
        // The guard stops the killed run's servers a moment later; until then their ports are taken.
        QTRY_VERIFY_WITH_TIMEOUT(portsAreFree(fixture.port()), 10000);
        const std::unique_ptr<ChildProcess> resumed = fixture.start({"--resume", folder});
        QVERIFY(resumed);
        QTRY_VERIFY_WITH_TIMEOUT(resumed->finished(), 60000);
        QVERIFY2(resumed->exitCode() == 0, resumed->errorOutput().constData());

        // Every try started once, and the two that the kill cut off went on with try 2.
        std::set<QString> starts;
        for (QString text : logTexts(folder)) {
            if (!text.contains(QStringLiteral(" Starting Round 1 Game ")))
                continue;
            text.remove(QRegularExpression(QStringLiteral("^ - \\[\\d+:\\d+\\]")));
            QVERIFY2(starts.insert(text).second, qPrintable(QStringLiteral("started twice:") + text));
        }
        // The games the kill cut off are those without results then (which games met the long
        // server's starts is a race).
        QStringList expected;
        for (int game = 1; game <= 5; ++game) {
            const QString first = QStringLiteral("1,%1,1").arg(game);
            expected.append(finished.contains(first) ? first : QStringLiteral("1,%1,2").arg(game));
        }
        QCOMPARE(finished.size(), 3);
        QCOMPARE(triesIn(folder), expected);
    }
};

QTEST_GUILESS_MAIN(TestCliResumeAtOnce)
#include "tst_cli_resume_at_once.moc"
