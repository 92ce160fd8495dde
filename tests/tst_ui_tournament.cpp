// Whole tournaments against the practice server and bots, real processes over TCP.
#include "runner/tournament/tournament.h"
#include "support/practicetools.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"
#include "support/tournamentfixture.h"
#include "ui/roundspage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <set>

// Plays tournaments through the real window. A typical test sets the options and bots first, calls
// run, waits with a deadline until running() turns false and only then reads the log and the
// record files. Each test function and data row gets a fixture of its own.
class TestTournament : public QObject
{
    Q_OBJECT

    std::unique_ptr<TournamentFixture> m_fixture;

    WindowFixture &controls() const { return m_fixture->controls(); }
    frmRokal &window() const { return m_fixture->window(); }
    Setup &setup() const { return m_fixture->setup(); }
    Tournament &tournament() const { return m_fixture->tournament(); }
    QString folder() const { return m_fixture->folder(); }
    // "name,version" of one game's results, in any order of the powers; a comma in either
    // stands as it came.
    std::multiset<QString> playersOf(int round, int game) const
    {
        // A multiset, because one bot can hold several seats of a game and the number of its
        // entries is part of what the tests compare.
        std::multiset<QString> players;
        for (const QString &line : m_fixture->records(QStringLiteral("results.txt"))) {
            // Round and game are the first two fields; the entrant starts at field 5 and ends
            // before the last two. Splitting also cuts a comma inside a version, so the middle
            // fields are joined again: a line of 10 fields gives mid(5, 3), here Gamma, 3 and 1,
            // which becomes "Gamma,3,1".
            const QStringList fields = line.split(QLatin1Char(','));
            if (fields.at(0).toInt() == round && fields.at(1).toInt() == game)
                players.insert(fields.mid(5, fields.size() - 7).join(QLatin1Char(',')));
        }
        return players;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls this before each test function and each data row. A test that needs other
        // time limits overwrites these before it calls run.
        m_fixture = std::make_unique<TournamentFixture>();
        setup().lGSTO = 10;
        setup().lTurnTO = 10;
        setup().lEOGTO = 5;
    }
    void cleanup()
    {
        // Runs after a failed test too, since a failed QVERIFY or QCOMPARE only returns from the
        // test function. The check needs the fixture, so it comes before the reset.
        m_fixture->closeAndVerifyNothingSurvives();
        m_fixture.reset();
    }

    void two_rounds_seat_the_round_plan_and_record_every_game()
    {
        m_fixture->useBots({{"Alpha", m_fixture->botCommand("Alpha", "1.0")},
                            {"Beta", m_fixture->botCommand("Beta", "2b")},
                            {"Gamma", m_fixture->botCommand("Gamma", "3,1")}});
        // Round 1 fixes Beta at 2 seats and Gamma at 5, which fills all seven, so Alpha sits out.
        // Round 2 fixes only Beta at 3, and Alpha takes the 4 seats that are left.
        m_fixture->setLimits(1, "2", 2, 2);
        m_fixture->setLimits(1, "3", 5, 5);
        m_fixture->setLimits(2, "2", 3, 3);
        controls().child<QCheckBox>("chkCenters")->setChecked(true);
        setup().lNumGames = Setup::filledGames();
        setup().lNumGames[0] = 2;
        setup().lNumGames[1] = 2;
        m_fixture->run(QStringLiteral("Real"), 2);
        // The tournament advances in this process's event loop, which the macro keeps running
        // while it waits; a plain blocking wait would stall it.
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 60000);
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));

        QStringList expected = {" - Tournament Starting", ""};
        for (int round = 1; round <= 2; ++round) {
            expected << QStringLiteral(" - Starting Round %1 of 2").arg(round) << "";
            for (int game = 1; game <= 2; ++game)
                expected << QStringLiteral(" - Starting Round %1 Game %2 of 2 Try 1").arg(round).arg(game)
                         << " - Spring 1901"
                         << " - Fall 1901"
                         << QStringLiteral(" - Ending Round %1 Game %2 of 2 Try 1").arg(round).arg(game) << ""
                         << "";
            expected << QStringLiteral(" - Ending Round %1 of 2").arg(round) << "";
        }
        expected << " - Ending Tournament";
        // Both lists are joined and compared whole, so a missing, extra or misplaced line fails. A
        // second try or a time-out would add lines and therefore fail here too.
        QCOMPARE(logTexts(folder()).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));

        const std::multiset<QString> round1 = {"Beta,2b",   "Beta,2b",   "Gamma,3,1", "Gamma,3,1",
                                               "Gamma,3,1", "Gamma,3,1", "Gamma,3,1"};
        const std::multiset<QString> round2 = {"Beta,2b",   "Beta,2b",   "Beta,2b",  "Alpha,1.0",
                                               "Alpha,1.0", "Alpha,1.0", "Alpha,1.0"};
        QVERIFY(playersOf(1, 1) == round1 && playersOf(1, 2) == round1);
        QVERIFY(playersOf(2, 1) == round2 && playersOf(2, 2) == round2);
        // One line per game: 2 rounds of 2 games.
        QCOMPARE(m_fixture->records(QStringLiteral("debug.txt")).size(), 4);

        // The third field is the try, fixed at 1, and the year may only be the opening 1900 or the
        // one year played, 1901.
        static const QRegularExpression record(QStringLiteral("^([12]),([12]),1,(1900|1901),[0-7],\\d+$"));
        const QStringList centres = m_fixture->records(QStringLiteral("centers.txt"));
        QVERIFY(!centres.isEmpty());
        for (const QString &line : centres)
            QVERIFY2(record.match(line).hasMatch(), qPrintable(line));
        // The pattern alone would accept a file that lacks whole games. The two ends pin the
        // order: the opening position of the first game comes first, the 1901 report of the last
        // game comes last.
        QVERIFY(centres.first().startsWith(QStringLiteral("1,1,1,1900,")));
        QVERIFY(centres.last().startsWith(QStringLiteral("2,2,1,1901,")));
        m_fixture->verifyNothingSurvives();
    }

    void peers_as_real_ones_behave_play_every_game_on_its_first_try_data()
    {
        QTest::addColumn<QString>("serverOptions");
        QTest::addColumn<QString>("botOptions");
        // A server in a scripting language listens late, wants its map accepted and never exits;
        // real bots try to connect once and stay after the game.
        QTest::newRow("late, map-requiring, lingering") << "--listen-delay 800 --linger"
                                                        << "--give-up --linger";
        QTest::newRow("server without a map") << "--no-map"
                                              << "--give-up";
    }
    void peers_as_real_ones_behave_play_every_game_on_its_first_try()
    {
        QFETCH(QString, serverOptions);
        QFETCH(QString, botOptions);
        setup().sServerComm = m_fixture->serverCommand(serverOptions);
        // Shorter than init's 5, because peers that linger stay until this limit stops them, and
        // that wait comes after each game.
        setup().lEOGTO = 1;
        m_fixture->useBots({{"Alpha", m_fixture->botCommand("Alpha", "1", botOptions)},
                            {"Beta", m_fixture->botCommand("Beta", "2", botOptions)}});
        m_fixture->setLimits(1, "2", 3, 3);
        controls().child<QCheckBox>("chkCenters")->setChecked(true);
        setup().lNumGames[0] = 2;
        m_fixture->run(QStringLiteral("Linux"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 60000);
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));

        // Only Try 1 may appear: a server that listens late or bots that give up after one attempt
        // must not cost a game its first try.
        QStringList expected = {" - Tournament Starting", "", " - Starting Round 1 of 1", ""};
        for (int game = 1; game <= 2; ++game)
            expected << QStringLiteral(" - Starting Round 1 Game %1 of 2 Try 1").arg(game) << " - Spring 1901"
                     << " - Fall 1901" << QStringLiteral(" - Ending Round 1 Game %1 of 2 Try 1").arg(game)
                     << ""
                     << "";
        expected << " - Ending Round 1 of 1"
                 << ""
                 << " - Ending Tournament";
        QCOMPARE(logTexts(folder()).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
        const std::multiset<QString> players = {"Beta,2",  "Beta,2",  "Beta,2", "Alpha,1",
                                                "Alpha,1", "Alpha,1", "Alpha,1"};
        QVERIFY(playersOf(1, 1) == players && playersOf(1, 2) == players);
        // The observer was in before the bots: the opening position is recorded under 1900.
        const QStringList centres = m_fixture->records(QStringLiteral("centers.txt"));
        QVERIFY(!centres.isEmpty());
        QVERIFY2(centres.first().startsWith(QStringLiteral("1,1,1,1900,")), qPrintable(centres.first()));
        m_fixture->verifyNothingSurvives();
    }

    void rounds_page_plan_decides_who_plays()
    {
        m_fixture->useBots(
            {{"Alpha", m_fixture->botCommand("Alpha", "1")}, {"Beta", m_fixture->botCommand("Beta", "1")}});
        auto *grid = controls().child<QTableWidget>("fgdRounds");
        // The cell has to be current before the text is set, as the edit changes the entry of the
        // selected cell. With a minimum of 6 there, Beta gets six seats and Alpha the seventh.
        grid->setCurrentCell(1, 1);
        controls().child<QLineEdit>("txtMin")->setText(QStringLiteral("6"));
        m_fixture->run(QStringLiteral("Plan"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        const std::multiset<QString> expected = {"Beta,1", "Beta,1", "Beta,1", "Beta,1",
                                                 "Beta,1", "Beta,1", "Alpha,1"};
        QVERIFY(playersOf(1, 1) == expected);
    }

    void server_that_never_starts_is_relaunched_with_the_next_try()
    {
        // The first start never begins a game; the second plays normally.
        setup().sServerComm = m_fixture->firstStartThen(
            QStringLiteral("server"), m_fixture->serverCommand(QStringLiteral("--never-start")),
            m_fixture->serverCommand());
        // The first server never starts a game, so this limit is what ends the first try; init's
        // 10 would only make the test wait longer.
        setup().lGSTO = 1;
        m_fixture->useBots({{"Alpha", m_fixture->botCommand("Alpha", "1")}});
        m_fixture->run(QStringLiteral("Retry"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        // Skips the four entries that open the log (tournament and round start, each with its
        // blank line) and takes the next six. mid() returns fewer when the log is short, which
        // fails the comparison instead of reading past the end.
        QCOMPARE(logTexts(folder()).mid(4, 6),
                 QStringList({" - Starting Round 1 Game 1 of 1 Try 1", " - Game Timed Out", "",
                              " - Starting Round 1 Game 1 of 1 Try 2", " - Spring 1901", " - Fall 1901"}));
        // Seven lines are the seats of one game: the try that timed out leaves no results. The
        // third field of the first line, 2, is the try that was played.
        QCOMPARE(m_fixture->records(QStringLiteral("results.txt")).size(), 7);
        QVERIFY(m_fixture->records(QStringLiteral("results.txt"))
                    .first()
                    .startsWith(QStringLiteral("1,1,2,1901,")));
    }

    void pause_holds_the_next_game_until_continue()
    {
        m_fixture->useBots({{"Alpha", m_fixture->botCommand("Alpha", "1")}});
        setup().sServerComm = m_fixture->serverCommand(QStringLiteral("--pace 20"));
        setup().lNumGames[0] = 2;
        m_fixture->run(QStringLiteral("Pause"), 1);
        auto *button = controls().child<QPushButton>("cmdRun");
        // The click comes right after run, with game 1 still to finish: the pause lets it end and
        // only holds game 2 back.
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(window().status(1), QStringLiteral("Paused"), 30000);
        QCOMPARE(tournament().game(), qint16(1));
        // Gives the event loop time in which a second game would start if the pause did not hold;
        // the comparison just before could pass merely by being early.
        QTest::qWait(300);
        QCOMPARE(tournament().game(), qint16(1));
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        QCOMPARE(m_fixture->records(QStringLiteral("results.txt")).size(), 14);
    }

    void end_of_game_time_out_stops_processes_that_stay_data()
    {
        QTest::addColumn<QString>("serverOptions");
        QTest::addColumn<QString>("botOptions");
        // Becomes lEOGTO, the limit on how long processes may stay after the game; 0 leaves them
        // no time.
        QTest::addColumn<int>("grace");
        QTest::newRow("no grace stops everything at once") << "--linger"
                                                           << "--linger" << 0;
        QTest::newRow("lingering server stopped at its deadline") << "--linger"
                                                                  << "" << 1;
        QTest::newRow("bot that ignores SIGTERM") << ""
                                                  << "--ignore-term --linger" << 1;
        QTest::newRow("bot that leaves a child") << ""
                                                 << "--orphan-child" << 1;
    }
    void end_of_game_time_out_stops_processes_that_stay()
    {
        QFETCH(QString, serverOptions);
        QFETCH(QString, botOptions);
        QFETCH(int, grace);
        setup().sServerComm = m_fixture->serverCommand(serverOptions);
        setup().lEOGTO = grace;
        m_fixture->useBots({{"Stubborn", m_fixture->botCommand("Stubborn", "1", botOptions)}});
        m_fixture->run(QStringLiteral("Stay"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        // Having to stop processes after the game does not count as a failure: the tournament
        // still completes and all seven results are kept.
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));
        QCOMPARE(m_fixture->records(QStringLiteral("results.txt")).size(), 7);
        m_fixture->verifyNothingSurvives();
    }

    void closing_the_window_stops_the_game_and_closes_the_files()
    {
        // The game can neither start nor end by itself, and the bots ignore SIGTERM, so closing
        // the window has to stop processes that would otherwise stay.
        setup().sServerComm = m_fixture->serverCommand(QStringLiteral("--never-start"));
        m_fixture->useBots(
            {{"Stubborn", m_fixture->botCommand("Stubborn", "1", QStringLiteral("--ignore-term"))}});
        m_fixture->run(QStringLiteral("Closed"), 1);
        // Without a launched process the close would have nothing to stop and the test would prove
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->launchedAny(), 10000);
        const QString records = folder();
        window().close();
        // Checked without waiting: the tournament must have stopped by the time close() returns,
        // with no further turn of the event loop.
        QVERIFY(!tournament().running());
        m_fixture->verifyNothingSurvives();
        QCOMPARE(logTexts(records).constLast(), QStringLiteral(" - Tournament Abandoned"));
    }

    void launch_that_cannot_succeed_ends_the_tournament_cleanly_data()
    {
        QTest::addColumn<bool>("withBots");
        QTest::addColumn<QString>("ghost");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing program") << true << "no-such-bot --fast"
                                         << "no-such-bot";
        // The command line comes back in the reason; its line feed must not start a line of its own.
        QTest::newRow("command line with a line feed") << true << "no-such-bot '\n - Ending Tournament'"
                                                       << "no-such-bot '? - Ending Tournament'";
        QTest::newRow("no bot at all") << false << ""
                                       << "no bot";
    }
    void launch_that_cannot_succeed_ends_the_tournament_cleanly()
    {
        QFETCH(bool, withBots);
        QFETCH(QString, ghost);
        QFETCH(QString, named);
        if (withBots) {
            m_fixture->useBots({{"Alpha", m_fixture->botCommand("Alpha", "1")}, {"Ghost", ghost}});
            // Exactly one Ghost among seven seats: the other six go to a bot that can start, and
            // the one failed launch must still end the tournament.
            m_fixture->setLimits(1, "2", 1, 1);
        } else {
            m_fixture->useBots({});
        }
        m_fixture->run(QStringLiteral("Missing"), 1);
        // The bots are started once the observer is in, so a bot that cannot start fails later.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->idleWith(QStringLiteral("Launch Failed")), 30000);
        // No game started, so the Run takes its folder back; the reason, with its control characters
        // shown as "?", is on the Problems page.
        QVERIFY(!QFileInfo::exists(folder()));
        const QStringList problems = m_fixture->problemsShown();
        // Joined, because the text may be in any of the entries. Each entry is then checked by
        // itself, as the joined text contains line feeds of its own.
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(named),
                 qPrintable(problems.join(QLatin1Char('\n'))));
        for (const QString &line : problems)
            QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
        QVERIFY(m_fixture->reasonShown().contains(QStringLiteral("could not be started")));
        m_fixture->rememberGroups();
    }
};

QTEST_MAIN(TestTournament)
#include "tst_ui_tournament.moc"
