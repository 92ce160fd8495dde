// Whole tournaments through the built rokal-cli whose bots reach the server through a relay per
// seat ("{port}" in their command lines): what the relays tell about the bots goes into the
// problems, and the records stay what the server said.
#include "cli/clirun.h"
#include "support/clifixture.h"
#include "support/practicebots.h"
#include "support/recordfiles.h"

#include <QSettings>
#include <QtTest>

#include <csignal>

// QTest keeps the columns of a data table by their meta type, so a list of bots can be a column,
// and be fetched again, once this type is declared. It has to stand outside any class or
// namespace.
Q_DECLARE_METATYPE(QList<BotLine>)

class TestCliRelay : public QObject
{
    Q_OBJECT

    std::unique_ptr<CliFixture> m_fixture;

    // Tests that need another timeout, number of tries or server command write it to the same
    // settings file after this call and before they start rokal-cli. A test may call this again
    // between two runs to change the bots.
    void writeSettings(const QString &serverOptions, const QList<BotLine> &bots, bool relayed) const
    {
        writePracticeBotSettings(*m_fixture, serverOptions, bots, relayed);
    }

    // A plan of one game seating the bots: the first once, the second (if any) in every other seat.
    QString plan(const QString &name, const QList<BotLine> &bots, const QString &tournamentLines = {}) const
    {
        // The two numbers after a bot's name are the fewest and the most seats it gets. One bot
        // takes 7 of 7; two bots take exactly 1 and 6, which again fills the seven seats. The list
        // must not be empty, and a third bot would not be seated.
        QString round = QStringLiteral("[round1]\ngames = 1\n");
        if (bots.size() == 1)
            round += QStringLiteral("bot = %1, 7, 7\n").arg(bots.at(0).name);
        else
            round += QStringLiteral("bot = %1, 1, 1\nbot = %2, 6, 6\n").arg(bots.at(0).name, bots.at(1).name);
        // The tournament lines go before the round's text, because after the [round1] header they
        // would belong to that section.
        return m_fixture->writePlan(name, 1, tournamentLines + round);
    }

    // Runs rokal-cli to its end; false when it could not be started or did not end in time.
    bool runToEnd(const QStringList &arguments)
    {
        // True tells that the process ended, not how: a run that gave up its game counts too. The
        // process object is gone on return, so tests that need the exit code or the output start
        // rokal-cli themselves.
        const std::unique_ptr<ChildProcess> cli = m_fixture->start(arguments);
        return cli && QTest::qWaitFor([&cli] { return cli->finished(); }, 60000);
    }

private Q_SLOTS:
    // QTest calls this before each row of a data table as well, so every row has a fixture of its
    // own and rows can use the same tournament name.
    void init() { m_fixture = std::make_unique<CliFixture>(); }
    // This runs after a failed row too, so a failure does not hand its fixture on to the next row.
    void cleanup() { m_fixture.reset(); }

    void what_the_relays_saw_names_the_bot_data();
    void what_the_relays_saw_names_the_bot();
    void results_are_the_same_with_and_without_relays();
    void a_failed_bot_check_refuses_the_run_data();
    void a_failed_bot_check_refuses_the_run();
    void a_failed_try_is_tried_again_with_its_seats_when_asked_data();
    void a_failed_try_is_tried_again_with_its_seats_when_asked();
    void a_resume_takes_a_mended_command_line();
    void check_bots_prints_every_bot_and_each_failure_data();
    void check_bots_prints_every_bot_and_each_failure();
};

// The rows differ in who is at fault: a bot, the server or nobody. A finished game leaves seven
// result lines, one for each seat, and a game that timed out leaves none.
void TestCliRelay::what_the_relays_saw_names_the_bot_data()
{
    QTest::addColumn<QString>("serverOptions");
    QTest::addColumn<QString>("planLines");
    QTest::addColumn<QList<BotLine>>("bots");
    QTest::addColumn<QString>("problem"); // a pattern one problem must match; empty: none at all
    QTest::addColumn<int>("resultLines");

    // A bot without options, which fills the other six seats next to a misbehaving one.
    const BotLine alpha{QStringLiteral("Alpha"), QString()};
    // Matches text such as ENG (seat 3, bot "Stopper"). The power and the seat are left open
    // because they are not fixed by the test; the bot's name is filled in for %1 by each row that
    // needs it.
    const QString seat = QStringLiteral("[A-Z]{3} \\(seat [1-7], bot \"%1\"\\)");
    // The bot orders for Spring 1901 and then no more, so the wait for Fall 1901 runs out. The
    // end-of-line mark right after the seat makes sure that no other bot is blamed with it.
    QTest::newRow("a bot that stops ordering")
        << QStringLiteral("--await-orders") << QString()
        << QList<BotLine>{{QStringLiteral("Stopper"), "--order-turns 1"}, alpha}
        << QStringLiteral(": the watchdog ran out waiting for Fall 1901: no orders from ") +
               seat.arg(QStringLiteral("Stopper")) + QLatin1Char('$')
        << 0;
    // All orders have come in when the server stops, so the problem must blame the server and name
    // no bot.
    QTest::newRow("a server that stalls with every order in")
        << QStringLiteral("--stall-after 2") << QString() << QList<BotLine>{alpha}
        << QStringLiteral(": the watchdog ran out waiting for Fall 1901: nobody was missing orders: the "
                          "server stalled$")
        << 0;
    // The bot's exit is reported, but the game is still played to its end, hence the seven result
    // lines.
    QTest::newRow("a bot that exits mid-game")
        << QStringLiteral("--await-orders --pace 100") << QString()
        << QList<BotLine>{{QStringLiteral("Quitter"), "--exit-on-turn 2"}, alpha}
        << QStringLiteral(": ") + seat.arg(QStringLiteral("Quitter")) +
               QStringLiteral(" exited with code 1 before the game ended$")
        << 7;
    // The empty pattern asks for no problem at all: a second connection from one bot must not be
    // reported, nor spoil the game.
    QTest::newRow("a bot that connects twice")
        << QStringLiteral("--await-orders") << QString()
        << QList<BotLine>{{QStringLiteral("Twice"), "--connect-twice"}, alpha} << QString() << 7;
    // The same bot as in the first row, but without relays nobody saw whose orders were missing,
    // so the message can name the turn and not the bot.
    QTest::newRow("no relay when the plan says so")
        << QStringLiteral("--await-orders") << QStringLiteral("relay = no\n")
        << QList<BotLine>{{QStringLiteral("Stopper"), "--order-turns 1"}, alpha}
        << QStringLiteral(": the watchdog ran out waiting for the next turn after Fall 1901$") << 0;
}

void TestCliRelay::what_the_relays_saw_names_the_bot()
{
    QFETCH(QString, serverOptions);
    QFETCH(QString, planLines);
    QFETCH(QList<BotLine>, bots);
    QFETCH(QString, problem);
    QFETCH(int, resultLines);

    writeSettings(serverOptions, bots, true);
    QVERIFY(runToEnd({"--plan", plan(QStringLiteral("Relayed"), bots, planLines)}));
    const QString folder = m_fixture->folder(QStringLiteral("Relayed"));
    // A run without problems may leave no problems.txt, which counts as an empty list.
    QStringList problems = QFile::exists(folder + QStringLiteral("/problems.txt"))
                               ? recordLines(folder + QStringLiteral("/problems.txt"))
                               : QStringList();
    // The closing account at the end of the file is cut off, so that its lines neither match a
    // pattern nor count as problems in the row that expects none.
    problems = problems.mid(0, closingAccountStart(problems));
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    } else {
        const QRegularExpression pattern(problem);
        // One matching line is enough; the run may report other problems beside it.
        QVERIFY2(std::any_of(problems.begin(), problems.end(),
                             [&pattern](const QString &line) { return pattern.match(line).hasMatch(); }),
                 qPrintable(problems.join(QLatin1Char('\n'))));
    }
    QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), resultLines);
}

// Plays the same one-bot game first without relays and then with them, under two names so that
// each run has its own folder, and compares the two results files as text.
void TestCliRelay::results_are_the_same_with_and_without_relays()
{
    // Seven copies of one bot, so the server's seating order, which the timing decides, does not
    // show in the results.
    const QList<BotLine> bots{{QStringLiteral("Alpha"), QString()}};
    QStringList results;
    for (const bool relayed : {false, true}) {
        const QString name = relayed ? QStringLiteral("Relayed") : QStringLiteral("Direct");
        writeSettings(QStringLiteral("--await-orders"), bots, relayed);
        QVERIFY(runToEnd({"--plan", plan(name, bots)}));
        results
            << recordLines(m_fixture->folder(name) + QStringLiteral("/results.txt")).join(QLatin1Char('\n'));
        const QString problems = m_fixture->folder(name) + QStringLiteral("/problems.txt");
        QVERIFY2(!QFile::exists(problems) || closingAccountStart(recordLines(problems)) == 0,
                 qPrintable(recordLines(problems).join(QLatin1Char('\n'))));
    }
    // Seven lines joined have six line breaks. Without this check two empty results would pass as
    // equal.
    QCOMPARE(results.at(0).count(QLatin1Char('\n')), 6);
    QCOMPARE(results.at(1), results.at(0));
}

// An entry in the arguments is either a switch for rokal-cli or, if it starts with "checkBots", a
// line for the plan; the test tells them apart.
void TestCliRelay::a_failed_bot_check_refuses_the_run_data()
{
    QTest::addColumn<QString>("botOptions");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal"); // empty: the run begins

    // The refusal is the whole error output with its line break, and its "2 s" is the time-out
    // that the test writes into the settings.
    QTest::newRow("a bot that sends no name")
        << QStringLiteral("--nameless") << QStringList()
        << QStringLiteral("rokal-cli: the tournament was not started: Bot Check Failed: bot \"Mute\": "
                          "connected but sent no name within the Game Start Time Out of 2 s\n");
    QTest::newRow("a bot that exits")
        << QStringLiteral("--exit-at-once") << QStringList()
        << QStringLiteral("rokal-cli: the tournament was not started: Bot Check "
                          "Failed: bot \"Mute\": exited with code 0 without "
                          "connecting\n");
    QTest::newRow("no check asked for")
        << QStringLiteral("--nameless") << QStringList{"--no-bot-check"} << QString();
    QTest::newRow("no check in the plan")
        << QStringLiteral("--nameless") << QStringList{"checkBots = no"} << QString();
}

void TestCliRelay::a_failed_bot_check_refuses_the_run()
{
    QFETCH(QString, botOptions);
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);
    writeSettings(QString(), {{QStringLiteral("Mute"), botOptions}}, true);
    // The temporary QSettings object writes the file when it is destroyed at the end of this
    // statement, so the short time-out is in place before rokal-cli starts.
    QSettings(m_fixture->settingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("timeouts/lGSTO"), QStringLiteral("2"));
    // A plan line is taken out of the arguments, so it does not reach rokal-cli as an option as
    // well. For an empty list value(0) gives an empty string, where at(0) would be out of range.
    const QString planLines = arguments.value(0).startsWith(QLatin1String("checkBots"))
                                  ? arguments.takeFirst() + QLatin1Char('\n')
                                  : QString();
    const QString planFile =
        plan(QStringLiteral("Checked"), {{QStringLiteral("Mute"), botOptions}}, planLines);
    const std::unique_ptr<ChildProcess> cli = m_fixture->start(QStringList{"--plan", planFile} + arguments);
    QVERIFY(cli && QTest::qWaitFor([&cli] { return cli->finished(); }, 60000));
    // A run that begins gives up its one game: the bot never joins.
    QCOMPARE(cli->exitCode(), refusal.isEmpty() ? CliRun::kGaveUpGames : CliRun::kStopped);
    // Whether the tournament's folder exists tells a run that began and then failed from one
    // refused beforehand, which must leave nothing behind.
    const bool made = QFileInfo::exists(m_fixture->folder(QStringLiteral("Checked")));
    if (refusal.isEmpty()) {
        QVERIFY(made);
        QVERIFY(!cli->errorOutput().contains("Bot Check"));
    } else {
        QCOMPARE(QString::fromLocal8Bit(cli->errorOutput()), refusal);
        QVERIFY2(!made, "a refused run makes no folder");
    }
}

void TestCliRelay::a_failed_try_is_tried_again_with_its_seats_when_asked_data()
{
    QTest::addColumn<QString>("planLine");
    QTest::addColumn<bool>("same");
    QTest::newRow("the same line-up") << QStringLiteral("sameLineUp = yes\n") << true;
    QTest::newRow("a fresh draw, as by default") << QString() << false;
}

// Each bot may take from 0 to 7 seats, so a fresh draw has room to give another line-up. Two tries
// are allowed, and the output files of each show who sat where.
void TestCliRelay::a_failed_try_is_tried_again_with_its_seats_when_asked()
{
    QFETCH(QString, planLine);
    QFETCH(bool, same);
    const QList<BotLine> bots{{QStringLiteral("Alpha"), QString()},
                              {QStringLiteral("Beta"), QString()},
                              {QStringLiteral("Gamma"), QString()}};
    // Every try stalls after its first turn and times out.
    writeSettings(QStringLiteral("--stall-after 1"), bots, true);
    QSettings(m_fixture->settingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("games/iMaxTries"), QStringLiteral("2"));
    const QString planFile = m_fixture->writePlan(
        QStringLiteral("Again"), 1,
        planLine +
            QStringLiteral("[round1]\ngames = 1\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n"));
    // The seed fixes the draws: this one gives the two tries different line-ups.
    QVERIFY(runToEnd({"--plan", planFile, "--seed", "1", "--no-bot-check"}));
    const QDir output(m_fixture->folder(QStringLiteral("Again")) + QStringLiteral("/output"));
    // Gives the seats of one try by its output file names: round1-game1-try2-seat3-X becomes
    // seat3-X. The try's number has to go, or the lists of two tries could never be equal; sorting
    // by name puts the seats in order.
    const auto seats = [&output](int attempt) {
        QStringList names = output.entryList({QStringLiteral("round1-game1-try%1-seat[1-7]-*").arg(attempt)},
                                             QDir::Files, QDir::Name);
        names.replaceInStrings(QRegularExpression(QStringLiteral("^round1-game1-try\\d-")), QString());
        return names;
    };
    // Both tries must have all seven seats before they are compared, since two empty lists would
    // count as the same line-up.
    QCOMPARE(seats(1).size(), 7);
    QCOMPARE(seats(2).size(), 7);
    // Checked both ways: with sameLineUp the lists must be equal, without it they must differ.
    QCOMPARE(seats(2) == seats(1), same);
}

// The first run is interrupted after one of its two games, the bot's command line is changed in
// the settings, and the resumed run must play the second game with the new one.
void TestCliRelay::a_resume_takes_a_mended_command_line()
{
    // Two games; Ctrl+C in the first ends the tournament after it.
    const QList<BotLine> before{{QStringLiteral("Alpha"), QString()}};
    writeSettings(QStringLiteral("--pace 50"), before, true);
    const QString planFile = m_fixture->writePlan(QStringLiteral("Mended"), 1,
                                                  QStringLiteral("[round1]\ngames = 2\nbot = Alpha, 7, 7\n"));
    {
        const std::unique_ptr<ChildProcess> cli = m_fixture->start({"--plan", planFile});
        // A turn in the output shows that the first game is under way, so the signal comes in the
        // middle of it and not while the run is still starting.
        QVERIFY(cli && QTest::qWaitFor(
                           [&cli] { return cli->process().readAllStandardOutput().contains("Spring 1901"); },
                           30000));
        ::kill(static_cast<pid_t>(cli->processId()), SIGINT);
        QVERIFY(QTest::qWaitFor([&cli] { return cli->finished(); }, 30000));
        QCOMPARE(cli->exitCode(), CliRun::kInterrupted);
    }
    const QString folder = m_fixture->folder(QStringLiteral("Mended"));
    // Seven lines mean that the first game was still played to its end after the signal, and that
    // the second left no results.
    QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 7);

    // The settings are mended, and the resume takes the bot's command line from them.
    const QList<BotLine> after{{QStringLiteral("Alpha"), QStringLiteral("--version 2")}};
    writeSettings(QString(), after, true);
    // The settings file has to be named here: the mended command line is in it, while the rest of
    // the set-up belongs to the folder.
    const std::unique_ptr<ChildProcess> cli =
        m_fixture->start({"--resume", folder, "--settings", m_fixture->settingsPath()});
    QVERIFY(cli && QTest::qWaitFor([&cli] { return cli->finished(); }, 60000));
    QCOMPARE(cli->exitCode(), CliRun::kCompleted);
    const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
    QCOMPARE(results.size(), 14);
    // Index 7 is the first line of the second game: it starts with round 1, game 2. The 2 after
    // Alpha is the version from the new command line, so the new bot really played.
    QVERIFY2(results.at(7).startsWith(QStringLiteral("1,2,")) &&
                 results.at(7).contains(QStringLiteral(",Alpha,2,")),
             qPrintable(results.at(7)));
    // Both command lines are filled in by one call, which replaces %1 and %2 in a single pass, so
    // nothing inside the first command line can be taken for a placeholder.
    const QString change =
        QStringLiteral(" - Resumed with a mended bot: bot \"Alpha\": command line \"%1\" is now \"%2\"")
            .arg(practiceBotCommand(*m_fixture, before.at(0), true),
                 practiceBotCommand(*m_fixture, after.at(0), true));
    QVERIFY2(logTexts(folder, QStringLiteral("problems.txt")).contains(change),
             qPrintable(logTexts(folder, QStringLiteral("problems.txt")).join(QLatin1Char('\n'))));
}

// Each pattern stands for one line, and together they cover the whole output: the table's header,
// a row for each bot, then a line for each failure.
void TestCliRelay::check_bots_prints_every_bot_and_each_failure_data()
{
    QTest::addColumn<QList<BotLine>>("bots");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // patterns, in order, of the whole output

    // The gaps match any number of spaces, so the widths of the columns may change without failing
    // the test.
    const QString header = QStringLiteral("^Bot +Started +Connected +Name and Version +Seconds to Name$");
    QTest::newRow("all pass") << QList<BotLine>{{QStringLiteral("Alpha"), QString()},
                                                {QStringLiteral("Beta"), QStringLiteral("--version 8~3")}}
                              << 0
                              << QStringList{header, QStringLiteral("^Alpha +yes +yes +Alpha 1 +\\d+\\.\\d$"),
                                             QStringLiteral("^Beta +yes +yes +Beta 8~3 +\\d+\\.\\d$")};
    // Mute's row ends after the second "yes" because it has neither a name nor a time to show. The
    // reason follows below the table, and one failed bot makes the exit code 1.
    QTest::newRow("one sends no name")
        << QList<BotLine>{{QStringLiteral("Alpha"), QString()},
                          {QStringLiteral("Mute"), QStringLiteral("--nameless")}}
        << 1
        << QStringList{
               header, QStringLiteral("^Alpha +yes +yes +Alpha 1 +\\d+\\.\\d$"),
               QStringLiteral("^Mute +yes +yes$"),
               QStringLiteral("^bot \"Mute\": connected but sent no name within the Game Start Time Out "
                              "of 2 s$")};
}

void TestCliRelay::check_bots_prints_every_bot_and_each_failure()
{
    QFETCH(QList<BotLine>, bots);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    writeSettings(QString(), bots, true);
    {
        // Each check's server on a port of its own.
        QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
        // This is the time that the failure message quotes. The block closes the settings, and so
        // writes them, before rokal-cli reads them.
        ini.setValue(QStringLiteral("timeouts/lGSTO"), QStringLiteral("2"));
        ini.setValue(QStringLiteral("server/sComm"),
                     quotedPath(practiceServerPath()) +
                         QStringLiteral(" --address 127.0.0.1 --port {port} --listen-delay 0"));
    }
    // No plan is given: the bots checked are the ones in the settings.
    const std::unique_ptr<ChildProcess> cli = m_fixture->start({"--check-bots", "--address", "127.0.0.1"});
    QVERIFY(cli && QTest::qWaitFor([&cli] { return cli->finished(); }, 30000));
    QCOMPARE(cli->exitCode(), exitCode);
    // Blank lines are dropped, so the patterns need not account for them.
    const QStringList printed = QString::fromLocal8Bit(cli->process().readAllStandardOutput())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The number of lines is compared first, as a mismatch ends the test here and keeps the loop
    // from reading past the end of a shorter output.
    QCOMPARE(printed.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(QRegularExpression(lines.at(i)).match(printed.at(i)).hasMatch(), qPrintable(printed.at(i)));
}

// An application object without a GUI is needed because the tests wait on child processes through
// the event loop.
QTEST_GUILESS_MAIN(TestCliRelay)
#include "tst_cli_relay.moc"
