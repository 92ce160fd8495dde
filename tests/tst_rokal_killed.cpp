// Rokal killed outright in mid-game: what it started must not live on, and what it wrote
// must all be in its files.
#include "support/practicetools.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"

#include <QtTest>

#include <signal.h>

// Plays a two-game tournament in a child Rokal with practice server and bots, stops that child
// while the second game runs, and then looks at the process table and the record files it leaves.
// The data rows vary the helper each bot is asked to start and whether the guard is killed first.
// The child's printed lines, gathered in one buffer, tell the test which folder and process groups
// to look at. The processes must be listed before the stop, because afterwards they can no longer
// be found as the child's descendants.
class TestRokalKilled : public QObject
{
    Q_OBJECT

    QByteArray m_output;

    // The lines the child has printed that start with the word, without it.
    QStringList reported(ChildProcess &rokal, const QString &word)
    {
        // Reading drains the pipe, so the text is kept: a wait for one word would otherwise
        // swallow lines that a later call asks for.
        m_output += rokal.process().readAllStandardOutput();
        QStringList found;
        // The whole buffer is scanned on each call, so the result holds every match so far. With
        // the word "folder", the line "folder /tmp/x" gives "/tmp/x".
        for (const QByteArray &line : m_output.split('\n'))
            if (line.startsWith(word.toLatin1() + ' '))
                found << QString::fromLocal8Bit(line.mid(word.size() + 1));
        return found;
    }

    // The guard that the child Rokal has started, by pid; 0 while it has none.
    static pid_t guardOf(pid_t rokal)
    {
        for (const pid_t pid : descendantsOf(rokal)) {
            const std::optional<ProcessStat> stat = readProcessStat(QString::number(pid));
            // A process can end between the listing and this read, which leaves no stat to
            // compare.
            if (stat && stat->name == "rokal-guard" && isRunning(pid))
                return pid;
        }
        return 0;
    }

private Q_SLOTS:
    void killed_in_mid_game_leaves_no_process_and_loses_no_line_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<bool>("guardDies");
        QTest::newRow("helper in the bot's group") << "--orphan-child" << false;
        QTest::newRow("helper in a session of its own") << "--setsid-child" << false;
        QTest::newRow("guard died and was replaced") << "--setsid-child" << true;
    }
    void killed_in_mid_game_leaves_no_process_and_loses_no_line()
    {
        QFETCH(QString, helper);
        QFETCH(bool, guardDies);
        // One test object serves all rows, and "launched" lines of an earlier row would satisfy
        // the wait below at once.
        m_output.clear();
        ProcessFixture work;
        const quint16 port = freeLoopbackPort();
        // The script below marks its first run with a file, so the run that finds the mark plays
        // the long game. Its exec puts the server in the shell's place, under the same pid.
        const QString server = quotedPath(practiceServerPath()) +
                               QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0").arg(port);
        // The first game is over at once; the second lasts long enough to be killed in.
        const QString script = work.writeScript(
            QStringLiteral("server.sh"),
            QStringLiteral(
                "if [ -e '%1' ]; then exec %2 --years 50 --pace 20; fi\ntouch '%1'\nexec %2 --years 1\n")
                .arg(work.filePath(QStringLiteral("tried")), server)
                .toLocal8Bit());
        const QString bot = quotedPath(practiceBotPath()) +
                            QStringLiteral(" --port %1 --name Child --version 1 --ignore-term ").arg(port) +
                            helper;

        ChildProcess rokal(
            QStringLiteral(ROKAL_HARNESS_DIR "/rokal-tournament-child"),
            {work.path(), QString::number(port), QStringLiteral("2"), quotedPath(script), bot});
        // Keeps error output out of the text that reported() searches.
        rokal.process().setProcessChannelMode(QProcess::SeparateChannels);
        QVERIFY(rokal.start());
        QTRY_COMPARE_WITH_TIMEOUT(reported(rokal, QStringLiteral("launched")).size(), 2, 30000);
        const QString folder = reported(rokal, QStringLiteral("folder")).value(0);
        // A launch alone does not prove play: the second "Spring 1901" shows that game 2 has begun
        // its first turn.
        QTRY_COMPARE_WITH_TIMEOUT(logTexts(folder).count(QStringLiteral(" - Spring 1901")), 2, 30000);

        const auto rokalPid = static_cast<pid_t>(rokal.process().processId());
        if (guardDies) {
            const pid_t first = guardOf(rokalPid);
            QVERIFY(first > 0);
            QCOMPARE(::kill(first, SIGKILL), 0);
            // Both conditions are needed, since guardOf() gives 0 while there is no guard, and 0
            // differs from the first pid too.
            QTRY_VERIFY_WITH_TIMEOUT(guardOf(rokalPid) > 0 && guardOf(rokalPid) != first, 10000);
        }
        // Every process of the running game, and the helpers that left its groups.
        QList<pid_t> started;
        for (const pid_t pid : descendantsOf(rokalPid))
            if (isRunning(pid) && pid != guardOf(rokalPid))
                started.append(pid);
        // One server, seven bots and seven helpers make 15.
        QVERIFY2(started.size() >= 15, "the server, seven bots and a helper for each bot");

        rokal.stop();
        for (const pid_t pid : std::as_const(started))
            QTRY_VERIFY2_WITH_TIMEOUT(!isRunning(pid),
                                      qPrintable(QStringLiteral("process %1 still runs").arg(pid)), 5000);
        const QStringList games = reported(rokal, QStringLiteral("launched"));
        // Goes through the groups of both games, which also covers a member that joined after the
        // list above was taken.
        for (const QString &game : games) {
            for (const QString &pid : game.split(QLatin1Char(' ')))
                QTRY_VERIFY2_WITH_TIMEOUT(!groupHasLiveMember(pid.toInt()),
                                          qPrintable(QStringLiteral("group %1 still runs").arg(pid)), 5000);
        }

        const QStringList log = logTexts(folder);
        QCOMPARE(log.mid(0, 8), QStringList({" - Tournament Starting", "", " - Starting Round 1 of 1", "",
                                             " - Starting Round 1 Game 1 of 2 Try 1", " - Spring 1901",
                                             " - Fall 1901", " - Ending Round 1 Game 1 of 2 Try 1"}));
        // Entries 8 and 9, between the two games, are not compared, nor is what follows game 2's
        // first turn, as that depends on the moment of the stop.
        QCOMPARE(log.mid(10, 2), QStringList({" - Starting Round 1 Game 2 of 2 Try 1", " - Spring 1901"}));
        const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
        // Seven lines, all from game 1; the interrupted game 2 must add none.
        QCOMPARE(results.size(), 7);
        for (const QString &line : results)
            QVERIFY2(line.startsWith(QStringLiteral("1,1,1,1901,")), qPrintable(line));
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 1);
    }
};

QTEST_MAIN(TestRokalKilled)
#include "tst_rokal_killed.moc"
