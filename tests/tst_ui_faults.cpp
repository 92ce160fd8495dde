// Tournaments against practice servers and bots that misbehave, real processes over TCP.
// Whatever they do, the tournament must come to its end with every finished game recorded and
// nothing of its processes left running.
#include "runner/tournament/tournament.h"
#include "support/practicetools.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"
#include "support/tournamentfixture.h"
#include "ui/roundspage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <set>

namespace {

// Plays whole tournaments against practice servers and bots told to fail in a given way, then
// compares the log, the problems, the records and the status panels. useBots puts one odd bot
// beside the copies of Alpha, run starts the tournament, and the tests poll until it ends or this
// limit in milliseconds is over. verifyCompletedWithOneGame is the usual ending: one game recorded
// under the expected try and no process left. Since init listens for server starts,
// m_statusAtLaunch has one entry per launch.
constexpr int kTournamentMs = 30000;

// The log of one game of a one-game tournament that was played to its summary, after its start line.
QStringList playedTry(int attempt)
{
    // A played game has two turns, Spring and Fall 1901, and an ending line, which a timed-out try
    // lacks. Two empty lines close it.
    return {QStringLiteral(" - Starting Round 1 Game 1 of 1 Try %1").arg(attempt),
            QStringLiteral(" - Spring 1901"),
            QStringLiteral(" - Fall 1901"),
            QStringLiteral(" - Ending Round 1 Game 1 of 1 Try %1").arg(attempt),
            QString(),
            QString()};
}

// Puts the fixed lines of a one-round tournament around those of its games. Four lines come before
// the first game, the number a test skips to reach it.
QStringList tournamentLog(const QStringList &games)
{
    return QStringList{" - Tournament Starting", "", " - Starting Round 1 of 1", ""} + games +
           QStringList{" - Ending Round 1 of 1", "", " - Ending Tournament"};
}

} // namespace

// The helpers pass on to the fixture, so they work from init to cleanup and not outside.
class TestFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<TournamentFixture> m_fixture;
    // Status panels 1 and 4 as each launch found them, before it let any event run.
    QList<QStringList> m_statusAtLaunch;

    WindowFixture &controls() const { return m_fixture->controls(); }
    frmRokal &window() const { return m_fixture->window(); }
    Setup &setup() const { return m_fixture->setup(); }
    Tournament &tournament() const { return m_fixture->tournament(); }
    QString folder() const { return m_fixture->folder(); }
    QString workPath(const QString &name) const { return m_fixture->workPath(name); }
    QString serverCommand(const QString &options = {}) const { return m_fixture->serverCommand(options); }
    // Extra options go at the end of the command, so a test can give one bot a fault and leave the
    // other as it is.
    QString botCommand(const QString &name, const QString &options = {}) const
    {
        return m_fixture->botCommand(name, QStringLiteral("1"), options);
    }
    // Alpha, the bot with Ordinal 1, fills every place that the odd bot (one copy in every game)
    // leaves.
    void useBots(const QString &oddCommand, const QString &oddDirectory = {})
    {
        // The order gives the IDs: Alpha is bot 1 and Odd is bot 2, the ID by which its limits and
        // its command are reached later.
        m_fixture->useBots(
            {{"Alpha", botCommand(QStringLiteral("Alpha"))}, {"Odd", oddCommand, oddDirectory}});
        // Holds bot 2 to one copy in round 1, so six of the seven seats go to Alpha.
        m_fixture->setLimits(1, QStringLiteral("2"), 1, 1);
    }
    void run(const QString &name) { m_fixture->run(name, 1); }
    QStringList results() const { return m_fixture->records(QStringLiteral("results.txt")); }
    QStringList debugLines() const { return m_fixture->records(QStringLiteral("debug.txt")); }
    // The attempt is the try that got through: 1 when the fault did not stop the game, 2 when the
    // first try timed out.
    void verifyCompletedWithOneGame(int attempt)
    {
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));
        const QStringList lines = results();
        // One line for each of the seven powers, beginning with round, game, try and year:
        // "1,1,2,1901," after one timed-out try.
        QCOMPARE(lines.size(), 7);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("1,1,%1,1901,").arg(attempt)), qPrintable(line));
        // The odd bot must have played in the recorded game too, in exactly one seat.
        QCOMPARE(lines.filter(QStringLiteral(",Odd,1,")).size(), 1);
        // One record for the one finished game; a try that timed out adds none.
        QCOMPARE(debugLines().size(), 1);
        m_fixture->verifyNothingSurvives();
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TournamentFixture>();
        m_statusAtLaunch.clear();
        // Short time-outs let a stalled try end soon, well within the limit of the polling.
        setup().lGSTO = 1;
        setup().lTurnTO = 1;
        setup().lEOGTO = 1;
        // The tournament belongs to the new fixture, so the connection is made again for each
        // test. Within one thread the lambda runs inside the signal itself, which is why it sees
        // the panels as the launch left them.
        connect(&tournament(), &Tournament::serverStarted, this, [this] {
            m_statusAtLaunch.append({window().status(1), window().status(4)});
        });
    }
    void cleanup()
    {
        // Runs after a failed test as well, so processes of an abandoned tournament are looked for
        // before the fixture goes.
        m_fixture->closeAndVerifyNothingSurvives();
        m_fixture.reset();
    }

    // serverFirst and botFirst spoil the first try alone, while botAlways holds in both. firstTry
    // has the turns logged before the time-out, brief the text of status panel 4, and problem a
    // part of the line in problems.txt.
    void stalled_game_is_timed_out_and_played_again_data()
    {
        QTest::addColumn<QString>("serverFirst");
        QTest::addColumn<QString>("botFirst");
        QTest::addColumn<QString>("botAlways");
        QTest::addColumn<QStringList>("firstTry");
        QTest::addColumn<QString>("brief");
        QTest::addColumn<QString>("problem");

        QTest::newRow("server exits in mid-game")
            << "--crash-after 1"
            << ""
            << "" << QStringList{" - Spring 1901"} << "Connection Closed"
            << "the server closed the observer's connection before the summary";
        // The observer never gets in, so the log has no turn between the start line and the
        // time-out.
        QTest::newRow("server never listens") << "--never-listen"
                                              << ""
                                              << "" << QStringList{} << "Observer Not In"
                                              << "waiting for the observer to get in (Connection refused)";
        QTest::newRow("header promises more than ever comes")
            << "--desync-after 1"
            << ""
            << "" << QStringList{" - Spring 1901"} << "Connection Closed"
            << "the server closed the observer's connection before the summary";
        // Both turns are played and logged, yet without the summary the game does not count and is
        // played again.
        QTest::newRow("server closes before the summary and exits")
            << "--close-before-summary"
            << ""
            << "" << QStringList{" - Spring 1901", " - Fall 1901"} << "Connection Closed"
            << "the server closed the observer's connection before the summary";
        // Here the server process lives on after closing its connection, so the tournament has to
        // end it itself before the next try.
        QTest::newRow("server closes before the summary and stays")
            << "--close-before-summary --linger"
            << ""
            << "" << QStringList{" - Spring 1901", " - Fall 1901"} << "Connection Closed"
            << "the server closed the observer's connection before the summary";
        // Exit code 0 makes no difference: a bot that leaves before the game ends fails the try.
        QTest::newRow("bot exits at once") << ""
                                           << "--exit-at-once"
                                           << "" << QStringList{} << "Bot Exited"
                                           << "seat 1 (bot \"Odd\") exited with code 0 before the game ended";
        // The bot keeps this habit in the second try too, so asking it to terminate is not enough
        // in either, and still nothing may be left running.
        QTest::newRow("held game with a bot that ignores SIGTERM")
            << "--never-start"
            << ""
            << "--ignore-term --linger" << QStringList{} << "No First Turn"
            << "the watchdog ran out waiting for the first turn";
        // The child is a process of the bot's own making. Ending just the bot would leave it
        // behind, which the last check would find.
        QTest::newRow("held game with a bot that leaves a child")
            << "--never-start"
            << ""
            << "--orphan-child" << QStringList{} << "No First Turn"
            << "the watchdog ran out waiting for the first turn";
    }
    void stalled_game_is_timed_out_and_played_again()
    {
        QFETCH(QString, serverFirst);
        QFETCH(QString, botFirst);
        QFETCH(QString, botAlways);
        QFETCH(QStringList, firstTry);
        QFETCH(QString, brief);
        QFETCH(QString, problem);
        // The wrapped command runs the faulty server on its first start and the sound one after
        // that, which is why the second try succeeds. Rows without a server fault keep the
        // fixture's command.
        if (!serverFirst.isEmpty())
            setup().sServerComm = m_fixture->firstStartThen(QStringLiteral("server"),
                                                            serverCommand(serverFirst), serverCommand());
        const QString odd = botCommand(QStringLiteral("Odd"), botAlways);
        // botFirst is added to a command that already has the botAlways options, so the first
        // start has both.
        useBots(botFirst.isEmpty() ? odd
                                   : m_fixture->firstStartThen(QStringLiteral("odd"),
                                                               odd + QLatin1Char(' ') + botFirst, odd));
        run(QStringLiteral("Stalled"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);

        // For a server that exits after one turn this gives the start line, Spring 1901, Game
        // Timed Out and an empty line; the lines of Try 2 follow.
        const QStringList timedOut = QStringList{" - Starting Round 1 Game 1 of 1 Try 1"} + firstTry +
                                     QStringList{" - Game Timed Out", ""};
        // Joined into one text, so that a mismatch shows the whole log and not just the first
        // differing entry.
        QCOMPARE(logTexts(folder()).join(QLatin1Char('\n')),
                 tournamentLog(timedOut + playedTry(2)).join(QLatin1Char('\n')));
        // One launch for each try. The second entry, read next, shows what the failed first try
        // left in the panels.
        QCOMPARE(m_statusAtLaunch.size(), 2);
        QCOMPARE(m_statusAtLaunch.at(1), (QStringList{"Game Timed Out", brief}));
        const QStringList problems = logTexts(folder(), QStringLiteral("problems.txt"));
        // The try's problem, and then the tournament's summary.
        QVERIFY2(
            problems.size() >= 2 &&
                problems.at(problems.size() - 2).startsWith(QStringLiteral(" - Round 1 Game 1 Try 1: ")) &&
                problems.at(problems.size() - 2).contains(problem),
            qPrintable(problems.join(QLatin1Char('\n'))));
        // The game counts as played although its first try failed; it would be given up only if no
        // try succeeded.
        QCOMPARE(problems.constLast(), QStringLiteral(" - 1 of 1 games played, 0 given up"));
        // With one problem and the summary the file has two lines and the list one item.
        const auto *list = controls().child<QListWidget>("lstProblems");
        // The window lists the same problems; the summary is no problem.
        QCOMPARE(list->count(), static_cast<int>(problems.size()) - 1);
        QVERIFY(list->item(list->count() - 1)->text().contains(problem));
        verifyCompletedWithOneGame(2);
    }

    // These faults must be got over within the first try, so the log is that of an undisturbed
    // game.
    void game_is_played_through_faults_that_do_not_stall_it_data()
    {
        QTest::addColumn<QString>("serverOptions");
        QTest::addColumn<qint32>("startTimeOut");

        // The late listener is given a start time-out well past its delay: the point is that a
        // refused first connection is tried again, not how fast.
        QTest::newRow("server listens late") << "--listen-delay 300" << 3;
        QTest::newRow("garbage between the messages") << "--garbage" << 1;
        // TCP keeps no borders between messages: one may arrive in several reads, and the next row
        // has several arrive in one. The reader must find the message starts itself in both cases.
        QTest::newRow("garbage in pieces") << "--garbage --fragment" << 1;
        QTest::newRow("garbage several to a write") << "--garbage --coalesce" << 1;
    }
    void game_is_played_through_faults_that_do_not_stall_it()
    {
        QFETCH(QString, serverOptions);
        QFETCH(qint32, startTimeOut);
        setup().sServerComm = serverCommand(serverOptions);
        // Replaces the 1 set by init; the late listener needs the longer time.
        setup().lGSTO = startTimeOut;
        useBots(botCommand(QStringLiteral("Odd")));
        controls().child<QCheckBox>("chkCenters")->setChecked(true);
        run(QStringLiteral("Played"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);

        QCOMPARE(logTexts(folder()).join(QLatin1Char('\n')),
                 tournamentLog(playedTry(1)).join(QLatin1Char('\n')));
        // The opening position and the one after the Fall, 34 centres each, and nothing read
        // out of the nonsense between them.
        static const QRegularExpression record(QStringLiteral("^1,1,1,(1900|1901),[0-7],\\d+$"));
        // 68 is two positions of 34 centres. The lines begin with round, game and try, all 1, and
        // the year is 1900 for the opening position and 1901 for the one after the Fall.
        const QStringList centres = recordLines(folder() + QStringLiteral("/centers.txt"));
        QCOMPARE(centres.size(), 68);
        for (const QString &line : centres)
            QVERIFY2(record.match(line).hasMatch(), qPrintable(line));
        verifyCompletedWithOneGame(1);
    }

    void pause_during_a_timed_out_game_holds_before_its_next_try()
    {
        // The first server never starts its game, so Try 1 is sure to time out and the pause falls
        // within it.
        setup().sServerComm = m_fixture->firstStartThen(
            QStringLiteral("server"), serverCommand(QStringLiteral("--never-start")), serverCommand());
        // The second game shows that the tournament goes on normally after the repeated one. Index
        // 0 is round 1.
        setup().lNumGames[0] = 2;
        useBots(botCommand(QStringLiteral("Odd")));
        run(QStringLiteral("Paused"));
        auto *button = controls().child<QPushButton>("cmdRun");
        // Asks for the pause while Try 1 is still running. The button changes at once, but the
        // status says Paused only when that try is over.
        button->click();
        QCOMPARE(button->text(), QStringLiteral("Continue"));
        QTRY_COMPARE_WITH_TIMEOUT(window().status(1), QStringLiteral("Paused"), kTournamentMs);
        QCOMPARE(tournament().game(), qint16(1));
        // Skips the four opening lines. What remains is the timed-out try alone, so Try 2 has not
        // begun.
        QCOMPARE(logTexts(folder()).mid(4),
                 (QStringList{" - Starting Round 1 Game 1 of 2 Try 1", " - Game Timed Out", ""}));
        QCOMPARE(results().size(), 0);
        // Continue plays the same game again with the next try.
        button->click();
        // Seven lines mean that game 1 has been recorded.
        QTRY_COMPARE_WITH_TIMEOUT(results().size(), 7, kTournamentMs);
        QCOMPARE(results().first().left(6), QStringLiteral("1,1,2,"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));
        QCOMPARE(results().size(), 14);
        // Tries are counted per game: game 2 starts again at 1, although game 1 needed 2. Seven
        // lines for each of the two games make 14.
        QCOMPARE(results().filter(QRegularExpression(QStringLiteral("^1,2,1,1901,"))).size(), 7);
        m_fixture->verifyNothingSurvives();
    }

    // Another try would not help here, so the tournament stops with Launch Failed instead of
    // timing out and starting again. The last column is what the messages must name.
    void launch_that_cannot_succeed_stops_the_tournament_data()
    {
        QTest::addColumn<QString>("serverDir");
        QTest::addColumn<QString>("oddProgram");
        QTest::addColumn<QString>("oddDir");
        QTest::addColumn<QString>("named");

        QTest::newRow("server's directory is gone") << "gone"
                                                    << ""
                                                    << ""
                                                    << "gone";
        QTest::newRow("bot's directory is gone") << ""
                                                 << ""
                                                 << "gone"
                                                 << "gone";
        // The program is given relative to the work directory, where nothing of that name exists
        // yet.
        QTest::newRow("bot's program is missing") << ""
                                                  << "./odd-bot"
                                                  << "."
                                                  << "odd-bot";
    }
    void launch_that_cannot_succeed_stops_the_tournament()
    {
        QFETCH(QString, serverDir);
        QFETCH(QString, oddProgram);
        QFETCH(QString, oddDir);
        QFETCH(QString, named);
        // An empty name stays empty, so a row without a directory does not get the work directory
        // by accident.
        const auto inWork = [this](const QString &name) { return name.isEmpty() ? name : workPath(name); };
        setup().sServerDir = inWork(serverDir);
        useBots(oddProgram.isEmpty() ? botCommand(QStringLiteral("Odd")) : oddProgram, inWork(oddDir));
        run(QStringLiteral("Failed"));
        // The bots are started once the observer is in, so a bot that cannot start fails later.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->idleWith(QStringLiteral("Launch Failed")), kTournamentMs);
        m_fixture->rememberGroups();
        // No game started, so the Run takes its folder back; the reason is on the Problems page and
        // in the box that says what to do.
        QVERIFY(!QFileInfo::exists(folder()));
        // The message must name the missing directory or program, not just say that a start
        // failed.
        const QString problems = m_fixture->problemsShown().join(QLatin1Char('\n'));
        QVERIFY2(problems.contains(QStringLiteral("could not be started")) && problems.contains(named),
                 qPrintable(problems));
        const QString reason = m_fixture->reasonShown();
        // The text in the box has to say what failed, name it, point to the Configuration and end
        // with the folder's removal.
        QVERIFY2(reason.startsWith(QStringLiteral("A program of the game could not be started")) &&
                     reason.contains(named) && reason.contains(QStringLiteral("Configuration")) &&
                     reason.endsWith(QStringLiteral("the tournament's folder was removed again.")),
                 qPrintable(reason));
        m_fixture->verifyNothingSurvives();

        // The set-up is free again: once what was missing is there, the next run plays.
        QVERIFY(QDir().mkpath(workPath(QStringLiteral("gone"))));
        // Both missing things are supplied whichever row runs: the directory, and a link to the
        // practice bot under the missing program's name.
        QVERIFY(QFile::link(practiceBotPath(), workPath(QStringLiteral("odd-bot"))));
        // In this row the command was the bare program. Now that it exists, it also needs the port
        // and name to join the game. Odd is bot 2.
        if (!oddProgram.isEmpty())
            setup()
                .objBots.Item(QStringLiteral("2"))
                ->setComm(oddProgram +
                          QStringLiteral(" --port %1 --name Odd --version 1").arg(m_fixture->port()));
        run(QStringLiteral("Mended"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);
        // The failed run leaves no mark on the count of tries: the mended one succeeds with Try 1.
        verifyCompletedWithOneGame(1);
    }

    void folder_that_cannot_be_made_starts_no_process()
    {
        // Only the last level is made, so a program directory that is gone makes nothing.
        const QString gone = workPath(QStringLiteral("gone"));
        // The tournament's folder would go directly below this directory, which does not exist
        // yet.
        tournament().setProgramDirectory(gone);
        useBots(botCommand(QStringLiteral("Odd")));
        run(QStringLiteral("Nowhere"));
        // Checked without polling, so the failure must be settled by the time run returns.
        QVERIFY(m_fixture->idleWith(QStringLiteral("Folder Not Created")));
        // No entry means that the signal for a started server never came.
        QVERIFY(m_statusAtLaunch.isEmpty());
        QVERIFY(!QFileInfo::exists(gone));

        // With the directory there, the same tournament object must play without being set up
        // again.
        QVERIFY(QDir().mkpath(gone));
        run(QStringLiteral("Somewhere"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);
        // The folder is the program directory plus the name given to run.
        QCOMPARE(folder(), gone + QStringLiteral("/Somewhere"));
        verifyCompletedWithOneGame(1);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_ui_faults.moc"
