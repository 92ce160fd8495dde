// rokal-cli killed outright (SIGKILL) in mid-game, with helpers that got away from their bots:
// its guard must stop every one of them, wherever they went.
#include "model/setupsection.h"
#include "support/clifixture.h"
#include "support/processfixture.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One look at every process: a helper that keeps forking lives a few milliseconds under each
// pid, so its parent and its session must be read together.
struct Seen
{
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t session = 0;
    // With the pid it names one process for good: a pid may be taken again once it is free.
    QByteArray start;
    QByteArray name;
    bool live = false;
};

QList<Seen> everyProcess()
{
    QList<Seen> seen;
    for (const QString &pid : processIds()) {
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->fields.size() > 19)
            seen.append({pid.toInt(), stat->fields.at(1).toInt(), stat->fields.at(3).toInt(),
                         stat->fields.at(19), stat->name, stat->fields.at(0) != "Z"});
    }
    return seen;
}

// The running descendants of rokal-cli, but its guard, as one look saw them.
QList<Seen> startedBy(pid_t rokal)
{
    const QList<Seen> all = everyProcess();
    QSet<pid_t> family{rokal};
    QList<Seen> started;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Seen &process : all) {
            if (family.contains(process.parent) && !family.contains(process.pid)) {
                family.insert(process.pid);
                grew = true;
                if (process.live && process.name != "rokal-guard")
                    started.append(process);
            }
        }
    }
    return started;
}

// Whether the process seen still runs.
bool stillRuns(const Seen &process)
{
    const std::optional<ProcessStat> stat = readProcessStat(QString::number(process.pid));
    return stat && stat->fields.size() > 19 && stat->fields.at(0) != "Z" &&
           stat->fields.at(19) == process.start;
}

// The live processes of the sessions.
int liveIn(const QSet<pid_t> &sessions)
{
    int live = 0;
    for (const Seen &process : everyProcess())
        live += process.live && sessions.contains(process.session) ? 1 : 0;
    return live;
}

// A process of its own session that takes the free pid wanted, as the kernel gives an ended
// process's pid to a later one; 0 when the pids cannot be steered (not root) or another process
// took it first every time.
pid_t strangerOnPid(pid_t wanted)
{
    if (::kill(wanted, 0) == 0 || errno != ESRCH)
        return 0;
    QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (!lastPid.open(QIODevice::WriteOnly) || lastPid.write(QByteArray::number(wanted - 1)) < 0)
            return 0;
        lastPid.close();
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            ::pause();
            ::_exit(0);
        }
        if (child == wanted)
            return child;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return 0;
}

} // namespace

class TestCliKilled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void no_helper_outlives_a_killed_rokal_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<int>("gamesAtOnce");
        QTest::addColumn<bool>("scansOnly");
        for (const char *helper : {"--setsid-child", "--double-fork-child", "--fork-loop-child"}) {
            for (const int games : {1, 4}) {
                for (const bool scans : {false, true}) {
                    QTest::addRow("%s, %d at once%s", helper + 2, games, scans ? ", scans only" : "")
                        << QString::fromLatin1(helper) << games << scans;
                }
            }
        }
    }
    void no_helper_outlives_a_killed_rokal()
    {
        QFETCH(QString, helper);
        QFETCH(int, gamesAtOnce);
        QFETCH(bool, scansOnly);
        if (gamesAtOnce > mostGamesAtOnce())
            QSKIP("this machine has too few processors for so many games at once");
        CliFixture fixture;
        fixture.writeSettings(fixture.serverCommand(), {QStringLiteral("Helper")});
        {
            // Long games, each on its own port, with a helper for every bot.
            QSettings ini(fixture.settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("server/sComm"),
                         quotedPath(practiceServerPath()) +
                             QStringLiteral(" --address {host} --port {port} --years 50 --pace 20"));
            ini.setValue(QStringLiteral("bot1/sBotComm"),
                         quotedPath(practiceBotPath()) +
                             QStringLiteral(" --host {host} --port {port} --name Helper ") + helper);
            ini.setValue(QStringLiteral("timeouts/lTurnTO"), QStringLiteral("30"));
        }
        const QString plan =
            fixture.writePlan(QStringLiteral("Killed"), 1,
                              QStringLiteral("gamesAtOnce = %1\n[round1]\ngames = %1\n").arg(gamesAtOnce));
        const std::unique_ptr<ChildProcess> rokal = fixture.start(
            {QStringLiteral("--plan"), plan},
            scansOnly ? QStringList{QStringLiteral("ROKAL_GUARD_SCANS_ONLY=1")} : QStringList{});
        QVERIFY(rokal);
        const auto rokalPid = static_cast<pid_t>(rokal->process().processId());
        // Every bot of every game has left its helper in a session of its own. A helper that
        // keeps forking is seen under one pid or another, so what is seen is gathered.
        QSet<pid_t> sessions;
        QHash<pid_t, Seen> started;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Seen &process : startedBy(rokalPid)) {
                    started.insert(process.pid, process);
                    if (process.session != ::getsid(rokalPid))
                        sessions.insert(process.session);
                }
                return sessions.size() >= 7 * gamesAtOnce;
            }(),
            90000);

        // Reading /proc, the guard learns of a helper at its next look, at most 1.6 s later: one
        // that escaped and lost its parent since then is beyond what it can know.
        if (scansOnly)
            QTest::qWait(2000);
        rokal->stop();
        for (const Seen &process : std::as_const(started))
            QTRY_VERIFY2_WITH_TIMEOUT(!stillRuns(process),
                                      qPrintable(QStringLiteral("process %1 still runs").arg(process.pid)),
                                      10000);
        // A helper that keeps forking has new process ids by now; its session is the same.
        QTRY_VERIFY2_WITH_TIMEOUT(liveIn(sessions) == 0,
                                  qPrintable(QStringLiteral("processes still run: %1").arg(liveIn(sessions))),
                                  10000);
    }

    // The guard remembers the groups and sessions its family led; once one is empty, its id may
    // name a stranger's, which Rokal's end must leave alone.
    void a_stranger_on_an_ended_bots_pid_outlives_rokal_data()
    {
        QTest::addColumn<bool>("scansOnly");
        QTest::newRow("process events") << false;
        QTest::newRow("scans only") << true;
    }
    void a_stranger_on_an_ended_bots_pid_outlives_rokal()
    {
        QFETCH(bool, scansOnly);
        CliFixture fixture;
        fixture.writeSettings(fixture.serverCommand(QStringLiteral("--years 12 --pace 20")),
                              {QStringLiteral("Alpha")});
        const QString plan =
            fixture.writePlan(QStringLiteral("Strangers"), 1, QStringLiteral("[round1]\ngames = 2\n"));
        const std::unique_ptr<ChildProcess> rokal = fixture.start(
            {QStringLiteral("--plan"), plan},
            scansOnly ? QStringList{QStringLiteral("ROKAL_GUARD_SCANS_ONLY=1")} : QStringList{});
        QVERIFY(rokal);
        const auto rokalPid = static_cast<pid_t>(rokal->process().processId());
        QSet<pid_t> firstGame;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Seen &process : startedBy(rokalPid))
                    firstGame.insert(process.pid);
                return firstGame.size() >= 8;
            }(),
            30000);
        // The second game runs: every process of the first has ended.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QList<Seen> now = startedBy(rokalPid);
                return !now.isEmpty() && std::none_of(now.begin(), now.end(), [&](const Seen &process) {
                    return firstGame.contains(process.pid);
                });
            }(),
            30000);
        // Reading /proc, the guard sees a group end at its next look.
        if (scansOnly)
            QTest::qWait(2000);
        pid_t stranger = 0;
        for (const pid_t pid : std::as_const(firstGame))
            if (!stranger)
                stranger = strangerOnPid(pid);
        // Stopped however the test ends.
        const std::unique_ptr<pid_t, void (*)(pid_t *)> stopStranger(&stranger, [](pid_t *pid) {
            if (*pid > 0 && ::kill(*pid, SIGKILL) == 0)
                ::waitpid(*pid, nullptr, 0);
        });
        QTRY_VERIFY_WITH_TIMEOUT(rokal->finished(), 60000);
        if (!stranger)
            QSKIP("the pids of this machine cannot be steered here (needs root)");
        QCOMPARE(rokal->exitCode(), 0);
        QTest::qWait(500);
        const bool alive = ::waitpid(stranger, nullptr, WNOHANG) == 0;
        if (!alive)
            stranger = 0; // reaped: its pid is free for anyone again
        QVERIFY2(alive, "the stranger on an ended bot's pid was killed at Rokal's end");
    }
};

QTEST_GUILESS_MAIN(TestCliKilled)
#include "tst_cli_killed.moc"
