// rokal-cli killed with SIGKILL between the two writes that end a game with one game at a time:
// the game's records are on disk and tournament.ini does not count the game yet. The folder must
// resume, take the game as finished, and end with the records of a seeded run that was never
// interrupted.
#include "support/clifixture.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"

#include <QSettings>
#include <QTcpServer>
#include <QtTest>

#include <signal.h>

namespace {

bool portIsFree(quint16 port)
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, port);
}

bool isStopped(qint64 pid)
{
    const std::optional<ProcessStat> stat = readProcessStat(QString::number(pid));
    return stat && !stat->fields.isEmpty() && stat->fields.at(0) == "T";
}

// results.txt as the seed decides it: each game's lines with the bots' names taken out, and
// the names it seated, sorted. Which seated bot plays which power is the server's choice.
QStringList seatedGames(const QString &folder)
{
    QMap<QString, QStringList> names;
    QStringList games;
    for (const QString &line : recordLines(folder + QStringLiteral("/results.txt"))) {
        QStringList fields = line.split(QLatin1Char(','));
        names[line.section(QLatin1Char(','), 0, 2)] << fields.takeAt(5);
        games << fields.join(QLatin1Char(','));
    }
    for (auto game = names.begin(); game != names.end(); ++game) {
        game->sort();
        games << game.key() + QLatin1Char(' ') + game->join(QLatin1Char(' '));
    }
    return games;
}

} // namespace

class TestCliKilledBetweenWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killed_between_a_games_records_and_tournament_ini_resumes_to_the_same_records()
    {
        CliFixture fixture;
        fixture.writeSettings(fixture.serverCommand(), {"Alpha", "Beta", "Gamma"});
        const QString plan = fixture.writePlan(
            QStringLiteral("Night"), 1,
            QStringLiteral("[round1]\ngames = 3\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n"));
        // The same tournament twice, in two records folders.
        const auto run = [&](const QString &records) {
            return QStringList{
                "--plan", plan, "--seed", "42", "--no-bot-check", "--records", fixture.path(records)};
        };
        const std::unique_ptr<ChildProcess> whole = fixture.start(run(QStringLiteral("whole")));
        QVERIFY(whole);
        QTRY_VERIFY_WITH_TIMEOUT(whole->finished(), 60000);
        QVERIFY2(whole->exitCode() == 0, whole->errorOutput().constData());

        const std::unique_ptr<ChildProcess> cut =
            fixture.start(run(QStringLiteral("cut")), {"ROKAL_STOP_BEFORE_PROGRESS=1:2"});
        QVERIFY(cut);
        QTRY_VERIFY_WITH_TIMEOUT(isStopped(cut->processId()), 60000);
        QCOMPARE(::kill(static_cast<pid_t>(cut->processId()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(cut->finished(), 10000);
        const QString folder = fixture.path(QStringLiteral("cut/Night"));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 2 * 7);
        QCOMPARE(QSettings(folder + QStringLiteral("/tournament.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("progress/iGame"))
                     .toString(),
                 QStringLiteral("1"));

        // The guard stops the killed run's server a moment later; until then its port is taken.
        QTRY_VERIFY_WITH_TIMEOUT(portIsFree(fixture.port()), 10000);
        const std::unique_ptr<ChildProcess> resumed = fixture.start({"--resume", folder});
        QVERIFY(resumed);
        QTRY_VERIFY_WITH_TIMEOUT(resumed->finished(), 60000);
        QVERIFY2(resumed->exitCode() == 0, resumed->errorOutput().constData());
        QVERIFY(resumed->process().readAllStandardOutput().contains(
            ": Round 1, Game 3 of 3: 2 of 3 games played"));
        QCOMPARE(seatedGames(folder), seatedGames(fixture.path(QStringLiteral("whole/Night"))));
    }
};

QTEST_GUILESS_MAIN(TestCliKilledBetweenWrites)
#include "tst_cli_killed_between_writes.moc"
