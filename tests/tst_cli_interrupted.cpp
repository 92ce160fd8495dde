// A tournament through the built rokal-cli that is interrupted: Ctrl+C once ends it after the
// running game, a second Ctrl+C or SIGTERM abandons it at once, and a killed tournament resumes
// from its folder to the records and line-ups an uninterrupted one writes.
#include "support/clitournamentsuite.h"

#include <csignal>

// Starts rokal-cli, waits until a game is under way, then interrupts it with a signal or kills it,
// and reads what its folder holds afterwards. The tests turn on timing: the server's years and
// pace make a game long enough to be caught in the middle, and the QTRY checks keep events running
// until the output or the exit arrives. After a kill, the fixture's port has to be free before the
// same folder is resumed, because the next server uses that port again. Resumed runs are judged by
// their tries, record counts and line-ups.
class TestCliInterrupted : public CliTournamentSuite
{
    Q_OBJECT

private Q_SLOTS:
    void init() { openFixture(); }
    void cleanup() { closeFixture(); }

    void ctrl_c_ends_the_tournament_after_the_running_game()
    {
        // Five years are long enough to be interrupted in and short enough to be played out within
        // the 30 seconds allowed below, since this game has to finish.
        const std::unique_ptr<ChildProcess> cli = startInMidGame(QStringLiteral("--years 5 --pace 30"));
        QVERIFY(cli);
        ::kill(pid_t(cli->processId()), SIGINT);
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 30000);
        // A normal exit shows that the program handled SIGINT and ended by itself; a process
        // killed by the signal would be reported as crashed.
        QCOMPARE(cli->exitStatus(), QProcess::NormalExit);
        // 130 is the shell's convention for an end by SIGINT: 128 + 2.
        QCOMPARE(cli->exitCode(), 130);
        QVERIFY2(cli->errorOutput().contains("rokal-cli: interrupted"), cli->errorOutput().constData());

        const QString folder = m_fixture->folder(QStringLiteral("Stopped"));
        const QStringList log = logTexts(folder);
        // The log's last season follows from --years 5: play begins in 1901, so the fifth year is
        // 1905.
        QCOMPARE(log.mid(0, 6), QStringList({" - Tournament Starting", "", " - Starting Round 1 of 1", "",
                                             " - Starting Round 1 Game 1 of 3 Try 1", " - Spring 1901"}));
        // Two games were never played: the log ends as a stopped tournament's, not a complete one's.
        QCOMPARE(log.mid(log.size() - 5), QStringList({" - Fall 1905", " - Ending Round 1 Game 1 of 3 Try 1",
                                                       "", "", " - Tournament Stopped"}));
        const QStringList problems = logTexts(folder, QStringLiteral("problems.txt"));
        // The count of games is the last line but one, and the hint to resume is the last. The
        // terminal has to show both as well.
        QCOMPARE(problems.mid(problems.size() - 2, 1), QStringList{" - 1 of 3 games played, 0 given up"});
        QVERIFY2(problems.constLast().contains(QStringLiteral("--resume")), qPrintable(problems.constLast()));
        const QByteArray printed = output(*cli);
        QVERIFY2(printed.contains(" - 1 of 3 games played, 0 given up\n") && printed.contains("--resume"),
                 printed.constData());
        const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
        // One finished game leaves seven lines. Each begins with round, game, try and last year,
        // here 1,1,1,1905.
        QCOMPARE(results.size(), 7);
        for (const QString &line : results)
            QVERIFY2(line.startsWith(QStringLiteral("1,1,1,1905,")), qPrintable(line));
        // debug.txt gets one line for the one game played; the two games left out add none.
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 1);
    }

    void a_second_ctrl_c_or_sigterm_abandons_at_once_data()
    {
        // The rows differ in how many signals it takes: SIGINT abandons the tournament at the
        // second, SIGTERM at the first.
        QTest::addColumn<QList<int>>("signals");
        QTest::newRow("Ctrl+C twice") << QList<int>{SIGINT, SIGINT};
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM};
    }

    void a_second_ctrl_c_or_sigterm_abandons_at_once()
    {
        QFETCH(QList<int>, signals);
        // Fifty years keep the game running while the signals are sent, so it is cut off and does
        // not end by itself.
        const std::unique_ptr<ChildProcess> cli = startInMidGame(QStringLiteral("--years 50 --pace 20"));
        QVERIFY(cli);
        // One at a time: a signal sent while the same one is still pending is merged with it.
        for (const int number : signals) {
            // The messages are counted before the signal, and the loop goes on only when another
            // has appeared. That proves the signal was handled before the next one is sent.
            const qsizetype told = cli->errorOutput().count("rokal-cli: ");
            ::kill(pid_t(cli->processId()), number);
            QTRY_VERIFY_WITH_TIMEOUT(cli->errorOutput().count("rokal-cli: ") > told, 5000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 10000);
        // The exit code is 130 for SIGTERM too, not the 143 that 128 + 15 would give.
        QCOMPARE(cli->exitCode(), 130);
        QVERIFY2(cli->errorOutput().contains("rokal-cli: abandoning the tournament"),
                 cli->errorOutput().constData());
        const QString folder = m_fixture->folder(QStringLiteral("Stopped"));
        QCOMPARE(logTexts(folder).constLast(), QStringLiteral(" - Tournament Abandoned"));
        // The only game begun was cut off, and an unfinished game leaves no results lines.
        QVERIFY(recordLines(folder + QStringLiteral("/results.txt")).isEmpty());
        // Abandoning must also end the game's own processes; one left on the port would get in the
        // way of a later game.
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 5000);
    }

    void a_killed_tournament_resumes_from_its_folder()
    {
        // The second game's server is slow enough to be killed in; the others are quick.
        const QString server = m_fixture->path(QStringLiteral("server.sh"));
        QFile script(server);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script counts its starts in a file: n = 1 is game 1, n = 2 is game 2's first try and
        // the slow one, and after the kill n = 3 is game 2's second try and n = 4 is game 3, both
        // quick. If the slow case were not tied to one start, the resumed game would be slow as
        // well.
        script.write(
            QStringLiteral("#!/bin/sh\nn=$(cat '%1' 2>/dev/null || echo 0); n=$((n + 1)); echo $n >'%1'\n"
                           "if [ $n -eq 2 ]; then exec %2; fi\nexec %3\n")
                .arg(m_fixture->path(QStringLiteral("starts")),
                     m_fixture->serverCommand(QStringLiteral("--years 50 --pace 20")),
                     m_fixture->serverCommand())
                .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        m_fixture->writeSettings(quotedPath(server), {"Alpha"});
        const QString plan =
            m_fixture->writePlan(QStringLiteral("Resumed"), 1, QStringLiteral("[round1]\ngames = 3\n"));
        m_output.clear();
        std::unique_ptr<ChildProcess> cli = m_fixture->start({"--plan", plan});
        QVERIFY(cli);
        // The season is looked for after the first [2/3] tag, because game 1 has printed its own
        // Spring 1901 earlier. The && makes sure output() is called before m_output is read.
        QTRY_VERIFY_WITH_TIMEOUT(output(*cli).contains("[2/3] ") &&
                                     m_output.mid(m_output.indexOf("[2/3] ")).contains(" - Spring 1901"),
                                 30000);
        // Killed outright, as by a power cut: nothing of it ends the tournament.
        cli->stop();
        // The resumed game uses the same port, so the killed run's server and bots must be gone
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 10000);

        const QString folder = m_fixture->folder(QStringLiteral("Resumed"));
        // A record whose last line the kill cut short is refused, with the way out named.
        QFile results(folder + QStringLiteral("/results.txt"));
        QVERIFY(results.open(QIODevice::ReadWrite | QIODevice::Append));
        // The size is taken before the broken line is added, so that resize() can later cut the
        // file back to exactly the finished game's lines.
        const qint64 whole = results.size();
        // This is the start of a line for round 1, game 2, try 1, broken off inside the year and
        // without a line end.
        results.write("1,2,1,19");
        results.close();
        // A folder that cannot be resumed gives exit code 2.
        QCOMPARE(runToEnd({"--resume", folder}), 2);
        QVERIFY2(m_errors.contains(
                     QStringLiteral("rokal-cli: cannot resume %1: The last line of results.txt is cut "
                                    "short; the window's Resume\u2026 can drop that line\n")
                         .arg(folder)
                         .toLocal8Bit()),
                 m_errors.constData());
        // Without this the next resume would be refused for the same cut line.
        QVERIFY(results.resize(whole));

        QCOMPARE(runToEnd({"--resume", folder}), 0);
        QVERIFY2(
            m_output.startsWith(QStringLiteral("Resuming %1: Round 1, Game 2 of 3: 1 of 3 games played\n")
                                    .arg(folder)
                                    .toLocal8Bit()),
            m_output.constData());
        QVERIFY(!m_output.contains(" - Tournament Starting"));
        QVERIFY(m_output.contains(" - Tournament Resuming\n"));
        QVERIFY(m_output.contains("[2/3] "));
        const QStringList log = logTexts(folder);
        // The killed try counts as used: game 2 is played again as try 2, not as try 1.
        QVERIFY(log.contains(QStringLiteral(" - Starting Round 1 Game 2 of 3 Try 2")));
        QCOMPARE(log.constLast(), QStringLiteral(" - Ending Tournament"));
        const auto games = seated(folder);
        QCOMPARE(games.size(), size_t(3));
        // Three games with seven lines each make 21, so the killed try has left no lines of its
        // own.
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 21);
    }

    void killed_seeded_tournament_resumes_to_the_same_line_ups_and_records()
    {
        // Uninterrupted, with game 2's first try timing out: what the resumed tournament must write.
        writeSecondStartSettings(QStringLiteral("reference"), QStringLiteral("--never-start"));
        QCOMPARE(runToEnd({"--plan", mixedPlan(QStringLiteral("Reference")), "--seed", "42"}), 0);
        const QString reference = m_fixture->folder(QStringLiteral("Reference"));
        QVERIFY(logTexts(reference).contains(QStringLiteral(" - Starting Round 1 Game 2 of 3 Try 2")));

        writeSecondStartSettings(QStringLiteral("killed"), QStringLiteral("--years 50 --pace 20"));
        m_output.clear();
        const std::unique_ptr<ChildProcess> cli =
            m_fixture->start({"--plan", mixedPlan(QStringLiteral("Killed")), "--seed", "42"});
        QVERIFY(cli);
        // The second Spring 1901 belongs to game 2, whose 50 years keep game 3 from adding a third
        // before the kill.
        QTRY_COMPARE_WITH_TIMEOUT(output(*cli).count(" - Spring 1901"), 2, 30000);
        cli->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 10000);

        const QString folder = m_fixture->folder(QStringLiteral("Killed"));
        // No --seed is given here, so the line-ups can match the reference only if the seed comes
        // from the folder.
        QCOMPARE(runToEnd({"--resume", folder}), 0);
        QVERIFY2(!m_output.contains(" - Tournament Starting"), m_output.constData());
        QVERIFY2(m_output.contains(" - Tournament Resuming"), m_output.constData());
        // The server seats the players in the order they join, so the powers they play differ from run
        // to run; the line-ups and the tries are the seed's.
        const auto tries = [](const QString &in) {
            std::set<QString> found;
            for (const QString &line : recordLines(in + QStringLiteral("/results.txt")))
                found.insert(line.section(QLatin1Char(','), 0, 2));
            return found;
        };
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 21);
        QVERIFY(tries(folder) == std::set<QString>({"1,1,1", "1,2,2", "1,3,1"}));
        // One debug.txt line per finished game: the killed first try of game 2 adds no fourth.
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 3);
        QVERIFY(seated(folder) == seated(reference));
    }
};

// No display is needed: the guiless main creates a QCoreApplication, whose event loop the QTRY
// checks rely on.
QTEST_GUILESS_MAIN(TestCliInterrupted)
#include "tst_cli_interrupted.moc"
