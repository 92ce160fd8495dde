// Several games at once through the built rokal-cli, and the line-ups a seed gives: each game's
// lines tagged with it, the demo's settings, the refusal of a bot without its port, the same
// line-ups whatever the games at once.
#include "model/setupsection.h"
#include "support/clitournamentsuite.h"

// Runs rokal-cli as a separate process on a plan and settings placed in the fixture, then judges
// it by its exit code, its terminal output and the records in the tournament's folder. A test's
// steps share m_fixture, and runToEnd() leaves the last run's text in m_output and m_errors.
// Settings have to be on disk before a run starts. Games side by side need {port} in the server's
// and the bots' commands, so the tests that play them replace the fixture's own commands or take
// the demo script's. The record counts rest on seven results lines for a finished game.
class TestCliGamesAtOnce : public CliTournamentSuite
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test slot, and around each data row of one,
    // so the two rows of the first test do not share an open fixture. cleanup() also runs after a
    // failed or skipped test.
    void init() { openFixture(); }
    void cleanup() { closeFixture(); }

    // Qt Test calls a _data slot before init(), so nothing here may use m_fixture.
    void a_plan_plays_several_games_at_once_each_line_tagged_with_its_game_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::newRow("two at once") << 2;
        QTest::newRow("four at once") << 4;
    }
    void a_plan_plays_several_games_at_once_each_line_tagged_with_its_game()
    {
        QFETCH(int, atOnce);
        // The check is made per row: a machine that allows two games but not four still plays the
        // first row and skips the second.
        if (mostGamesAtOnce() < atOnce)
            QSKIP("this machine has too few processors");
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        {
            // Each game's server and bots on its own port.
            QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
            // The block is there to end ini's life: its destructor writes the values to the file
            // before rokal-cli is started.
            ini.setValue(QStringLiteral("server/sComm"),
                         quotedPath(practiceServerPath()) +
                             QStringLiteral(" --address {host} --port {port} --years 2 --pace 10"));
            ini.setValue(QStringLiteral("bot1/sBotComm"),
                         quotedPath(practiceBotPath()) +
                             QStringLiteral(" --host {host} --port {port} --name Alpha"));
        }
        // The 2 given to writePlan() matches the two round sections. Their 4 + 2 games are the 6
        // in the terminal's tags.
        const QString plan = m_fixture->writePlan(
            QStringLiteral("Parallel"), 2,
            QStringLiteral("gamesAtOnce = %1\n[round1]\ngames = 4\n[round2]\ngames = 2\n").arg(atOnce));
        QCOMPARE(runToEnd({"--plan", plan}), 0);
        const QString folder = m_fixture->folder(QStringLiteral("Parallel"));
        // Six games with seven lines each: 6 * 7 = 42.
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 42);
        const QStringList log = logTexts(folder);
        // The second game began before the first was over, and log.txt names each line's game.
        QVERIFY(log.indexOf(QStringLiteral(" - [1:2] Starting Round 1 Game 2 of 4 Try 1")) <
                log.indexOf(QStringLiteral(" - [1:1] Ending Round 1 Game 1 of 4 Try 1")));
        QCOMPARE(log.constLast(), QStringLiteral(" - Ending Tournament"));

        // Every line the terminal tags [k/6] is, in order, a line of game k's own log, and
        // together they are all of its lines.
        std::map<int, QStringList> shown;
        // The number in the tag counts through the whole plan, not within a round: after round 1's
        // four games, round 2's first is [5/6]. A single \d is enough while the plan has fewer
        // than ten games.
        static const QRegularExpression tag(QStringLiteral("^\\[(\\d)/6\\] (.*)$"));
        for (const QString &line : lines(m_output)) {
            const QRegularExpressionMatch match = tag.match(line);
            if (match.hasMatch())
                shown[match.captured(1).toInt()] << match.captured(2);
        }
        // The list's order is the tag's numbering: entry k - 1 holds the round and game behind
        // [k/6], so k = 5 leads to round2-game1-try1.txt.
        const QList<std::pair<int, int>> games = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}};
        for (int k = 1; k <= games.size(); ++k) {
            const auto [round, game] = games.at(k - 1);
            const QString own =
                folder + QStringLiteral("/games/round%1-game%2-try1.txt").arg(round).arg(game);
            QStringList written = recordLines(own);
            // Blank lines are taken out of the file's side alone, so a blank line tagged in the
            // terminal would make the two lists differ.
            written.removeAll(QString());
            // For a number that was never tagged, operator[] gives an empty list, so a game
            // missing from the terminal shows as a mismatch with its written lines.
            QCOMPARE(shown[k], written);
            // section() from field 1 keeps everything after the first " - ", so what stands before
            // that separator plays no part in the comparison.
            QCOMPARE(written.constFirst().section(QStringLiteral(" - "), 1),
                     QStringLiteral("Starting Round %1 Game %2 of %3 Try 1")
                         .arg(round)
                         .arg(game)
                         .arg(round == 1 ? 4 : 2));
            QCOMPARE(written.constLast().section(QStringLiteral(" - "), 1),
                     QStringLiteral("Ending Round %1 Game %2 of %3 Try 1")
                         .arg(round)
                         .arg(game)
                         .arg(round == 1 ? 4 : 2));
        }
    }

    // The demo's set-up shows Games at once: its server and bots take each game's port and address.
    void the_demo_settings_play_games_at_once()
    {
        if (mostGamesAtOnce() < 2)
            QSKIP("this machine has one processor");
        // This test does not call writeSettings(): the script is handed the settings path, and the
        // run below depends on what it leaves there.
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(ROKAL_SCRIPTS_DIR "/demo-settings"),
                                              QStringLiteral(ROKAL_BUILD_DIR), m_fixture->settingsPath()});
        // waitForFinished() returns false when 30 seconds pass and also when bash could not be
        // started, so the exit code is read only from a script that has ended.
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 0);
        const QString plan = m_fixture->writePlan(QStringLiteral("Demo"), 1,
                                                  QStringLiteral("gamesAtOnce = 2\n[round1]\ngames = 2\n"));
        QCOMPARE(runToEnd({"--plan", plan}), 0);
        const QString folder = m_fixture->folder(QStringLiteral("Demo"));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 14);
        const QStringList log = logTexts(folder);
        QVERIFY(log.indexOf(QStringLiteral(" - [1:2] Starting Round 1 Game 2 of 2 Try 1")) <
                log.indexOf(QStringLiteral(" - [1:1] Ending Round 1 Game 1 of 2 Try 1")));
    }

    // A try's line-up follows from the seed, its round, its game and its try alone, so neither the
    // games at once nor the order in which they end change it.
    void a_seed_seats_the_same_line_ups_whatever_the_games_at_once()
    {
        if (mostGamesAtOnce() < 3)
            QSKIP("this machine has too few processors");
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha", "Beta", "Gamma"});
        {
            // These values replace the server and bot commands of writeSettings(), as three games
            // at once need a port for each game.
            QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("server/sComm"),
                         quotedPath(practiceServerPath()) +
                             QStringLiteral(" --address {host} --port {port} --years 1 --pace 0"));
            const QStringList names = {"Alpha", "Beta", "Gamma"};
            // The section numbers follow the order of the names given to writeSettings(): Alpha is
            // bot1, Beta bot2, Gamma bot3. Both lists must stay in the same order.
            for (qsizetype i = 0; i < names.size(); ++i)
                ini.setValue(QStringLiteral("bot%1/sBotComm").arg(i + 1),
                             quotedPath(practiceBotPath()) +
                                 QStringLiteral(" --host {host} --port {port} --name %1").arg(names.at(i)));
        }
        // Six games on three places make each run long enough for places to be used again. The
        // plan itself has no gamesAtOnce line, so only the command line sets the two runs apart.
        const QString rounds =
            QStringLiteral("[round1]\ngames = 6\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n");
        m_fixture->writePlan(QStringLiteral("Seeded"), 1, rounds);
        QCOMPARE(runToEnd({"--plan", m_fixture->path(QStringLiteral("plan.ini")), "--seed", "7"}), 0);
        QCOMPARE(runToEnd({"--plan", m_fixture->path(QStringLiteral("plan.ini")), "--seed", "7",
                           "--games-at-once", "3"}),
                 0);
        // Both runs use one plan and so one tournament name: the second finds the folder Seeded
        // there and writes to Seeded000.
        const auto one = seated(m_fixture->folder(QStringLiteral("Seeded")));
        const auto three = seated(m_fixture->folder(QStringLiteral("Seeded000")));
        // The size is checked first because two empty results would also compare equal.
        QCOMPARE(one.size(), size_t(6));
        QVERIFY(one == three);
    }

    // With two games at once, round 1's slow first game holds nobody back: the other place plays
    // all of round 2 meanwhile, and results.txt still holds round 1's games before round 2's.
    void a_slow_game_does_not_hold_the_next_rounds_games_back()
    {
        if (mostGamesAtOnce() < 2)
            QSKIP("this machine has too few processors");
        // The first place's servers start one after the other; its first, round 1's first game,
        // is the slow one.
        const QString counter = m_fixture->path(QStringLiteral("starts"));
        const QString script = m_fixture->path(QStringLiteral("server.sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first place is known by the fixture's port. Its first start makes n = 1 and gets
        // pace 150 and 4 years; its later starts, and servers on another port, keep pace 0 and 1
        // year. Only the first place touches the counter, so two servers never update it together.
        // With exec the server takes over the shell's process, so stopping that process stops the
        // server.
        file.write(QStringLiteral("#!/bin/sh\npace=0; years=1\nif [ \"$1\" = %3 ]; then\n"
                                  "n=$(cat '%1' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '%1'\n"
                                  "if [ $n -eq 1 ]; then pace=150; years=4; fi\nfi\n"
                                  "exec %2 --address 127.0.0.1 --port \"$1\" --years $years --pace $pace\n")
                       .arg(counter, quotedPath(practiceServerPath()))
                       .arg(m_fixture->port())
                       .toUtf8());
        file.close();
        // A newly written file is not executable, and the settings run the script by its path.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        m_fixture->writeSettings(quotedPath(script) + QStringLiteral(" {port}"), {"Alpha"});
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // bot's command out before the run.
        QSettings(m_fixture->settingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("bot1/sBotComm"),
                      quotedPath(practiceBotPath()) +
                          QStringLiteral(" --host {host} --port {port} --name Alpha"));
        const QString plan = m_fixture->writePlan(QStringLiteral("Overlap"), 2,
                                                  QStringLiteral("gamesAtOnce = 2\n[round1]\ngames = 2\n"
                                                                 "[round2]\ngames = 2\n"));
        QCOMPARE(runToEnd({"--plan", plan}), 0);
        const QString folder = m_fixture->folder(QStringLiteral("Overlap"));
        const QStringList log = logTexts(folder);
        // indexOf() gives -1 for an absent line, so the check for a value above 0 has to come
        // before the comparisons that use it as their upper bound.
        const qsizetype roundOneEnds = log.indexOf(QStringLiteral(" - Ending Round 1 of 2"));
        QVERIFY(roundOneEnds > 0);
        QVERIFY(log.indexOf(QStringLiteral(" - Starting Round 2 of 2")) < roundOneEnds);
        QVERIFY2(log.indexOf(QStringLiteral(" - [2:2] Ending Round 2 Game 2 of 2 Try 1")) < roundOneEnds,
                 qPrintable(log.join(QLatin1Char('\n'))));
        // Round 2 has two games but is announced once, even though it begins while round 1 is
        // still being played.
        QCOMPARE(log.count(QStringLiteral(" - Starting Round 2 of 2")), 1);
        QCOMPARE(log.constLast(), QStringLiteral(" - Ending Tournament"));
        QStringList rounds;
        QStringList expected;
        // Field 0 of a results line is its round. Two games of seven lines make 14, so the first
        // 14 lines must say 1 and the rest 2.
        for (const QString &line : recordLines(folder + QStringLiteral("/results.txt"))) {
            rounds << line.section(QLatin1Char(','), 0, 0);
            expected << (expected.size() < 14 ? QStringLiteral("1") : QStringLiteral("2"));
        }
        // expected grows with rounds and so has its length whatever the file holds; this check is
        // what fixes the total at 4 * 7 = 28.
        QCOMPARE(rounds.size(), 28);
        QCOMPARE(rounds, expected);
    }

    void several_games_at_once_are_refused_for_a_bot_without_its_port()
    {
        // The server's command does take {port}, which leaves the bot's as the one cause of the
        // refusal.
        m_fixture->writeSettings(m_fixture->serverCommand(QStringLiteral("--port {port}")), {"Alpha"});
        const QString plan = m_fixture->writePlan(QStringLiteral("Refused"), 1,
                                                  QStringLiteral("gamesAtOnce = 2\n[round1]\ngames = 2\n"));
        QCOMPARE(runToEnd({"--plan", plan}), 1);
        QVERIFY2(m_errors.contains("rokal-cli: the tournament was not started: No {port} For Bot: ") &&
                     m_errors.contains("the bot Alpha has no {port}") &&
                     m_errors.contains("takes its port another way"),
                 m_errors.constData());
        // The refusal comes before the tournament's folder is made, so no half-begun record stays
        // behind.
        QVERIFY(!QFileInfo::exists(m_fixture->folder(QStringLiteral("Refused"))));
    }

    void the_same_seed_seats_the_same_line_ups()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha", "Beta", "Gamma"});
        const QString plan = m_fixture->writePlan(
            QStringLiteral("Seeded"), 1,
            QStringLiteral("[round1]\ngames = 3\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n"));
        QCOMPARE(runToEnd({"--plan", plan, "--seed", "42"}), 0);
        QCOMPARE(runToEnd({"--plan", plan, "--seed", "42"}), 0);
        QCOMPARE(runToEnd({"--plan", plan, "--seed", "43"}), 0);
        // Three runs of one plan give three folders in the order of the runs: Seeded and Seeded000
        // hold seed 42, Seeded001 holds seed 43.
        const auto first = seated(m_fixture->folder(QStringLiteral("Seeded")));
        const auto again = seated(m_fixture->folder(QStringLiteral("Seeded000")));
        const auto other = seated(m_fixture->folder(QStringLiteral("Seeded001")));
        QCOMPARE(first.size(), size_t(3));
        QVERIFY(first == again);
        // Keys are round and game, as in "1,2" for round 1's second game. The check below fails
        // only if all three games have the same line-up.
        QVERIFY(first != other);
        // The draw is a draw: one seed does not seat every game alike.
        QVERIFY(first.at("1,1") != first.at("1,2") || first.at("1,2") != first.at("1,3"));
    }
};

// The guiless main makes a QCoreApplication, so the tests need no display while QProcess still has
// its event loop.
QTEST_GUILESS_MAIN(TestCliGamesAtOnce)
#include "tst_cli_games_at_once.moc"
