// Whole tournaments through the built rokal-cli, with no display, against the practice server
// and bots: real processes over TCP, the folder checked as the window's tournaments are. Its
// records, its terminal, and the exit statuses of a run that ends or is refused.
#include "support/clitournamentsuite.h"
#include "support/filesizelimit.h"

// runToEnd() returns the exit status and leaves what the program printed in m_output and m_errors.
// A later run replaces the output, so a test has to check it before it starts the next one.
class TestCliTournament : public CliTournamentSuite
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and each of its data rows, and cleanup()
    // after it even when a check failed, so rows of one table do not share a fixture.
    void init() { openFixture(); }
    void cleanup() { closeFixture(); }

    void a_whole_tournament_is_played_and_recorded()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha", "Beta", "Gamma"});
        // Round 1 is filled by the plan's own bots, 2 of Beta and 5 of Gamma making the seven
        // powers. Round 2 fixes only 3 of Beta, which leaves 4 seats for Alpha, the first
        // configured bot.
        const QString plan =
            m_fixture->writePlan(QStringLiteral("Real"), 2,
                                 QStringLiteral("logCenters = yes\n"
                                                "[round1]\ngames = 2\nbot = Beta, 2, 2\nbot = Gamma, 5, 5\n"
                                                "[round2]\ngames = 2\nbot = Beta, 3, 3\n"));
        QCOMPARE(runToEnd({"--plan", plan}), 0);
        QCOMPARE(m_errors, QByteArray());
        const QString folder = m_fixture->folder(QStringLiteral("Real"));

        // Two lists grow side by side: expected is the log with its blank entries, printed is the
        // terminal, which has no blanks among the events and puts a place tag before each game's
        // lines.
        QStringList expected = {" - Tournament Starting", ""};
        QStringList printed = {" - Tournament Starting"};
        for (int round = 1; round <= 2; ++round) {
            expected << QStringLiteral(" - Starting Round %1 of 2").arg(round) << "";
            // The blank entry was just added to expected, so the event text itself is the last but
            // one.
            printed << expected.at(expected.size() - 2);
            for (int game = 1; game <= 2; ++game) {
                const QStringList gameLines = {
                    QStringLiteral(" - Starting Round %1 Game %2 of 2 Try 1").arg(round).arg(game),
                    " - Spring 1901", " - Fall 1901",
                    QStringLiteral(" - Ending Round %1 Game %2 of 2 Try 1").arg(round).arg(game)};
                expected << gameLines << ""
                         << "";
                for (const QString &line : gameLines)
                    printed << QStringLiteral("[%1/4] ").arg(2 * round + game - 2) + line;
            }
            expected << QStringLiteral(" - Ending Round %1 of 2").arg(round) << "";
            printed << expected.at(expected.size() - 2);
        }
        expected << " - Ending Tournament";
        // And the summary line, which problems.txt gets too.
        printed << " - Ending Tournament"
                << " - 4 of 4 games played, 0 given up";
        QCOMPARE(logTexts(folder).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
        QCOMPARE(logTexts(folder, QStringLiteral("problems.txt")),
                 QStringList{" - 4 of 4 games played, 0 given up"});

        // The terminal shows the log's event lines, each game's with its place in the tournament.
        static const QRegularExpression date(QStringLiteral("^(\\[\\d/4\\] )?\\S.*?\\S(?= - )"));
        QStringList shown;
        const QStringList out = lines(m_output);
        // The first blank line parts the events from the tables. If there is none, indexOf() gives
        // -1, and mid(0, -1) below then takes all the lines.
        const qsizetype standings = out.indexOf(QString());
        // The dates differ from run to run, so they are cut out before comparing. The pattern
        // stops short of " - ", which therefore stays in the rest of the line, and the tag caught
        // as group 1 is put back in front: "[3/4] " and " - Spring 1901" are joined with both
        // blanks, just as printed has them.
        for (const QString &line : out.mid(0, standings)) {
            const QRegularExpressionMatch match = date.match(line);
            shown << match.captured(1) + line.mid(match.capturedLength());
        }
        QCOMPARE(shown.join(QLatin1Char('\n')), printed.join(QLatin1Char('\n')));

        // Entries are a bot's name and version. A multiset counts repeated bots but ignores which
        // power each of them was given, so the test does not depend on how the seats were dealt.
        const std::multiset<QString> round1 = {"Beta,1",  "Beta,1",  "Gamma,1", "Gamma,1",
                                               "Gamma,1", "Gamma,1", "Gamma,1"};
        const std::multiset<QString> round2 = {"Beta,1",  "Beta,1",  "Beta,1", "Alpha,1",
                                               "Alpha,1", "Alpha,1", "Alpha,1"};
        const auto games = seated(folder);
        QCOMPARE(games.size(), size_t(4));
        QVERIFY(games.at("1,1") == round1 && games.at("1,2") == round1);
        QVERIFY(games.at("2,1") == round2 && games.at("2,2") == round2);
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 4);
        // The first record must be for round 1, game 1, try 1 and carry the year 1900, which comes
        // before the first season played, Spring 1901.
        const QStringList centres = recordLines(folder + QStringLiteral("/centers.txt"));
        QVERIFY(!centres.isEmpty() && centres.first().startsWith(QStringLiteral("1,1,1,1900,")));
        // The plan turns on logCenters alone, so no file of moves may appear.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/moves.txt")));

        // The standings table follows the events when the tournament wrote one.
        if (QFile::exists(folder + QStringLiteral("/standings.txt"))) {
            // The blank line must come after at least one event and have a line after it, or the
            // at() calls that follow would read past the end of the list.
            QVERIFY2(standings > 0 && out.size() > standings + 1, m_output.constData());
            QVERIFY(out.at(standings + 1).startsWith(QStringLiteral("Rank")));
            // Then the figures per game with their intervals, ending with the field's row.
            const qsizetype intervals = out.indexOf(QString(), standings + 1);
            QVERIFY2(intervals > 0 && out.at(intervals + 1).contains(QStringLiteral("Draw-Size Low 95%")),
                     m_output.constData());
            // Then the table of bots.txt, after a blank line.
            const qsizetype bots = out.indexOf(QString(), intervals + 1);
            // The row of the whole field closes the intervals table, so it has to stand right
            // before the blank line that opens the next one.
            QVERIFY2(bots > 0 && out.at(bots - 1).startsWith(QStringLiteral("All ")), m_output.constData());
            QVERIFY(out.at(bots + 1).startsWith(QStringLiteral("Bot ")));
            QVERIFY(out.constLast().startsWith(QStringLiteral("Gamma ")));
        }

        // --report writes the tables again from the folder alone, byte for byte as the tournament
        // wrote them after its last game: centers.txt holds the centres by year the games showed.
        QStringList written;
        // Each file is kept in memory and then removed, so that the comparison further down can
        // only pass if --report really writes it again and does not just leave the old one.
        for (const char *name : {"standings.txt", "stats.csv", "report.html"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            written << QString::fromUtf8(file.readAll());
            file.close();
            QVERIFY(file.remove());
        }
        // One chart of the centres is drawn for each of the 4 games.
        QVERIFY(written.at(2).count(QStringLiteral("<svg class=\"centres\"")) == 4);
        QCOMPARE(runToEnd({"--report", folder}), 0);
        QVERIFY2(m_output.startsWith("Wrote "), m_output.constData());
        QVERIFY(m_output.contains("Draw-Size Low 95%"));
        // The names must come in the same order as in the loop that read the files, because
        // takeFirst() hands the kept texts back in that order.
        for (const char *name : {"standings.txt", "stats.csv", "report.html"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            QCOMPARE(QString::fromUtf8(file.readAll()), written.takeFirst());
        }
        // A folder that is not there is refused like a bad command line, with status 2 and not 1.
        QCOMPARE(runToEnd({"--report", m_fixture->path(QStringLiteral("nowhere"))}), 2);
        QVERIFY(m_errors.contains("holds no results.txt"));
    }

    void quiet_prints_only_the_problems()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Broken"});
        {
            // The block matters: QSettings writes its changes to the file at the latest when it is
            // destroyed, and that has to happen before rokal-cli starts and reads the settings.
            QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
            // This replaces the command that writeSettings() stored for the bot by one that ends
            // at once with code 3. With a single try allowed, that one failure is enough to give
            // the game up.
            ini.setValue(QStringLiteral("bot1/sBotComm"), QStringLiteral("sh -c 'exit 3'"));
            ini.setValue(QStringLiteral("games/iMaxTries"), QStringLiteral("1"));
        }
        // Its only game given up, the tournament ran to its end but is not complete.
        QCOMPARE(runToEnd({"--quiet", "--name", "Quiet", "--address", "127.0.0.1", "--port",
                           QString::number(m_fixture->port())}),
                 3);
        const QStringList out = lines(m_output);
        // An empty output is ruled out first, since constLast() below must not be called on an
        // empty list. The program's errors are shown instead, as they are likelier to tell why.
        QVERIFY2(!out.isEmpty(), m_errors.constData());
        // All lines but the last must be problems of the one game's one try; an event such as the
        // start of the round would fail here. The last line is the summary, which --quiet still
        // prints.
        for (const QString &line : out.mid(0, out.size() - 1))
            QVERIFY2(line.contains(QStringLiteral("Round 1 Game 1 Try 1: ")), qPrintable(line));
        QVERIFY2(
            out.constLast().endsWith(QStringLiteral(" - 0 of 1 games played, 1 given up: Round 1 Game 1")),
            qPrintable(out.constLast()));
        QVERIFY2(
            m_errors.contains("rokal-cli: the tournament gave games up: 0 of 1 games played, 1 given up"),
            m_errors.constData());
        // This 3 comes from the bot's own "exit 3" and only happens to equal the status that
        // rokal-cli returned above.
        QVERIFY2(m_output.contains("(bot \"Broken\") exited with code 3"), m_output.constData());
        // The log is not cut down by --quiet: it still ends with the event that the terminal left
        // out.
        QCOMPARE(logTexts(m_fixture->folder(QStringLiteral("Quiet"))).constLast(),
                 QStringLiteral(" - Ending Tournament"));
    }

    // Qt Test builds the rows before init() opens the fixture, so its folder is not known yet. The
    // rows carry {work} in its place, and the test fills it in. The column made is the expected
    // folder, relative to the fixture's.
    void records_go_where_the_command_line_or_the_plan_says_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("planRecords");
        QTest::addColumn<QString>("made");
        // A relative path is taken from the working folder of rokal-cli and not from the settings
        // file or the plan. The folder out does not exist beforehand, so both levels have to be
        // made.
        QTest::newRow("--records, from the folder rokal-cli runs in")
            << QStringList{"--records", "out/cups"} << ""
            << "out/cups";
        QTest::newRow("the plan's records") << QStringList{} << "{work}/planned"
                                            << "planned";
        QTest::newRow("--records over the plan's")
            << QStringList{"--records", "{work}/given"} << "{work}/planned"
            << "given";
    }
    void records_go_where_the_command_line_or_the_plan_says()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, planRecords);
        QFETCH(QString, made);
        const QString work = m_fixture->path(QString());
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        // A row without records of its own adds no line to the plan at all, so that only the
        // command line decides.
        const QString records =
            planRecords.isEmpty() ? QString()
                                  : QStringLiteral("records = ") + planRecords.replace("{work}", work) + '\n';
        const QString plan = m_fixture->writePlan(QStringLiteral("Kept"), 1, records);
        arguments.replaceInStrings(QStringLiteral("{work}"), work);
        QCOMPARE(runToEnd(QStringList{"--plan", plan} + arguments), 0);
        QCOMPARE(logTexts(m_fixture->path(made + QStringLiteral("/Kept"))).constLast(),
                 QStringLiteral(" - Ending Tournament"));
        // The usual place must stay empty, otherwise the records would have been written twice or
        // begun there and moved.
        QVERIFY(!QFileInfo::exists(m_fixture->folder(QStringLiteral("Kept"))));
    }

    void a_launch_that_fails_stops_with_status_1()
    {
        // The server is a command that cannot be found, so the run fails at its first launch,
        // before any game has begun.
        m_fixture->writeSettings(QStringLiteral("no-such-rokal-server"), {"Alpha"});
        // No plan is needed here: a name on the command line and the settings are enough to start
        // a tournament.
        QCOMPARE(runToEnd({"--name", "Failed"}), 1);
        QVERIFY2(m_errors.contains("rokal-cli: the tournament stopped: Launch Failed: Cannot start"),
                 m_errors.constData());
        // What to do, in the window's words; no game started, so the folder is taken back.
        QVERIFY2(m_errors.contains("rokal-cli: A program of the game could not be started (Cannot start") &&
                     m_errors.contains("the tournament's folder was removed again."),
                 m_errors.constData());
        QVERIFY(!QFileInfo::exists(m_fixture->folder(QStringLiteral("Failed"))));
    }

    // The terminal names the file and the system's reason, as the window's Problems page does.
    void a_failed_write_is_told_with_its_file_and_reason()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        const QString plan = m_fixture->writePlan(QStringLiteral("Full"), 1,
                                                  QStringLiteral("logCenters = yes\n[round1]\ngames = 6\n"));
        // Declared outside the block, so that the process lives on after the limit is lifted at
        // the end of it.
        std::unique_ptr<ChildProcess> cli;
        {
            // rokal-cli, and what it starts, inherit the limit; the test goes on without it.
            const FileSizeLimit limit(4000);
            // Without the limit the tournament would play to its end, so the test stops here if it
            // could not be set.
            QVERIFY(limit.set());
            cli = m_fixture->start({"--plan", plan});
        }
        QVERIFY(cli);
        // The process runs beside the test, which waits up to a minute for it while the event loop
        // keeps going.
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 60000);
        QCOMPARE(cli->exitCode(), 1);
        static const QRegularExpression told(QStringLiteral(
            "rokal-cli: the tournament stopped: Write Failed: [a-z]+\\.txt: File too large\n"));
        // Which of the text files reaches the limit first is left open, so the pattern takes any
        // lower-case name. The rest of the line must match exactly, up to its line end.
        QVERIFY2(told.match(QString::fromLocal8Bit(cli->errorOutput())).hasMatch(),
                 cli->errorOutput().constData());
        QCOMPARE(logTexts(m_fixture->folder(QStringLiteral("Full"))).constLast(),
                 QStringLiteral(" - Tournament Stopped"));
    }

    // An empty plan column means that no plan is given. Messages about a plan's contents start at
    // "/plan.ini", since the folder before it belongs to the fixture and is not known to the rows.
    void bad_command_lines_and_plans_exit_2_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << ""
                                        << "rokal-cli: Unknown option 'bogus'.";
        QTest::newRow("bad port") << QStringList{"--name", "N", "--port", "x"} << ""
                                  << "rokal-cli: --port must be a whole number from 1 to 65535, not \"x\"";
        QTest::newRow("no name")
            << QStringList{} << ""
            << "rokal-cli: the tournament has no name: give --name NAME, or name = NAME in the plan";
        QTest::newRow("missing settings")
            << QStringList{"--name", "N", "--settings", "/nonexistent/rokal.ini"} << ""
            << "rokal-cli: cannot read the settings file /nonexistent/rokal.ini";
        QTest::newRow("missing plan") << QStringList{"--plan", "/nonexistent/plan.ini"} << ""
                                      << "rokal-cli: cannot read the plan /nonexistent/plan.ini";
        QTest::newRow("bad plan line")
            << QStringList{} << "[round1]\ngames = many\n"
            << "/plan.ini: line 7: games must be a whole number from 1 to 32767, not \"many\"";
        // A resumed tournament keeps its stored set-up. The clash of options is told first,
        // although the folder does not exist either.
        QTest::newRow("resume with a plan")
            << QStringList{"--resume", "/nonexistent", "--name", "N"} << ""
            << "rokal-cli: --resume goes on with the folder's own set-up: --name "
               "cannot be given with it";
        QTest::newRow("resume nothing") << QStringList{"--resume", "/nonexistent/Night"} << ""
                                        << "rokal-cli: cannot resume /nonexistent/Night: ";
        // The list of known names in the message comes from the settings, where the test below
        // configures only Alpha.
        QTest::newRow("unknown bot")
            << QStringList{} << "[round1]\nbot = Zulu, 1, 1\n"
            << "/plan.ini: line 7: no configured bot is named \"Zulu\" (configured: \"Alpha\")";
    }

    void bad_command_lines_and_plans_exit_2()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, plan);
        QFETCH(QString, expected);
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        // The plan is written only now because its path exists only once the fixture is open.
        if (!plan.isEmpty())
            arguments << "--plan" << m_fixture->writePlan(QStringLiteral("Bad"), 1, plan);
        QCOMPARE(runToEnd(arguments), 2);
        QVERIFY2(m_errors.contains(expected.toLocal8Bit()), m_errors.constData());
        // The hint must be the very end of the error output, so nothing may be printed after it.
        QVERIFY(m_errors.endsWith("\nTry rokal-cli --help.\n"));
        // A refused command must leave nothing behind: no folder may have been made under bin, not
        // even for the rows whose name was good.
        QCOMPARE(QDir(m_fixture->path(QStringLiteral("bin"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void help_and_version_answer_and_exit()
    {
        QCOMPARE(runToEnd({"--help"}), 0);
        QVERIFY(m_output.startsWith("Usage: rokal-cli [options]\n"));
        QVERIFY(m_output.contains("--seed <N>"));
        // Every exit status is told.
        for (const char *status : {"0 every planned game", "3 ran to its end but gave games up", "1 stopped",
                                   "2 bad command line", "130 interrupted"})
            QVERIFY2(m_output.contains(status), status);
        // Version and help need no settings or plan, and none have been written in this test.
        QCOMPARE(runToEnd({"--version"}), 0);
        QVERIFY(m_output.startsWith("rokal-cli "));
    }
};

QTEST_GUILESS_MAIN(TestCliTournament)
#include "tst_cli_tournament.moc"
