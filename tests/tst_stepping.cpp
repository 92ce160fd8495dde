// The tournament's stepping from game to game and round to round, the pause, the time-out and
// the wind-down, driven through the core library alone: a fake view stands for the window.
#include "support/coretournament.h"
#include "support/processfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Upper bound for waits on the event loop. The waits end as soon as their condition holds, so a
// generous value costs time only when a test fails.
constexpr int kWaitMs = 30000;

// Log lines of a game that ends on its first try, closed by two blank entries. A relaunched game
// logs differently and needs its own expectation.
QStringList gameLines(int round, int game, int games)
{
    return {QStringLiteral(" - Starting Round %1 Game %2 of %3 Try 1").arg(round).arg(game).arg(games),
            QStringLiteral(" - Ending Round %1 Game %2 of %3 Try 1").arg(round).arg(game).arg(games), "", ""};
}

} // namespace

// Each test, and each data row, gets a fresh core from init(), so clicks, settings and launch
// counts never carry over.
class TestStepping : public QObject
{
    Q_OBJECT

    std::unique_ptr<CoreTournament> m_core;

    Tournament &tournament() const { return m_core->tournament; }
    FakeView &view() const { return m_core->view; }
    QStringList log() const { return m_core->log(); }

    // Call before run(). The round count goes in as text through the view, the games per round
    // straight into the setup; games needs one entry for each round, since rounds without one keep
    // the setup's earlier value.
    void plan(int rounds, const QList<int> &games)
    {
        view().rounds = QString::number(rounds);
        for (int i = 0; i < games.size(); ++i)
            m_core->setup.lNumGames[static_cast<size_t>(i)] = games[i];
    }
    // One button does everything: the first click starts the tournament, a click during a game
    // asks for a pause, and the next one continues.
    void run() { m_core->click(); }
    void endGame() { m_core->endGame(); }
    void playToTheEnd()
    {
        // The guard stops a tournament that never finishes from hanging the test; the check after
        // the loop then reports it.
        for (int guard = 0; tournament().running() && guard < 100; ++guard)
            endGame();
        QVERIFY(!tournament().running());
    }
    // Real games: the practice server and one bot, both staying after the game as real ones do.
    void useRealPeers()
    {
        // An empty seam undoes startNothing() from init(), so real processes are launched. It has
        // to be cleared before run().
        tournament().setLaunchSeam({});
        m_core->setup.sServerComm = m_core->serverCommand(QStringLiteral("--linger"));
        m_core->useBot(QStringLiteral("Practice"), m_core->botCommand(QStringLiteral("--linger")));
        // Kept short because neither peer leaves by itself. A test that wants another value must
        // set it after calling this helper.
        m_core->setup.lEOGTO = 2;
    }

private Q_SLOTS:
    // Qt Test calls this before every test row. By default nothing is really launched, and the
    // tests end games by hand.
    void init()
    {
        m_core = std::make_unique<CoreTournament>();
        m_core->startNothing();
    }
    void cleanup() { m_core.reset(); }

    void games_and_rounds_are_logged_in_order_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QList<int>>("games");
        QTest::newRow("two rounds of one game") << 2 << QList<int>{1, 1};
        QTest::newRow("one round of three games") << 1 << QList<int>{3};
        QTest::newRow("rounds of two and one") << 2 << QList<int>{2, 1};
    }
    void games_and_rounds_are_logged_in_order()
    {
        QFETCH(int, rounds);
        QFETCH(QList<int>, games);
        plan(rounds, games);
        run();
        playToTheEnd();
        // The whole log is compared, blank entries included, so a missing, doubled or misplaced
        // line fails.
        QStringList expected = {" - Tournament Starting", ""};
        for (int round = 1; round <= rounds; ++round) {
            expected << QStringLiteral(" - Starting Round %1 of %2").arg(round).arg(rounds) << "";
            for (int game = 1; game <= games.at(round - 1); ++game)
                expected << gameLines(round, game, games.at(round - 1));
            expected << QStringLiteral(" - Ending Round %1 of %2").arg(round).arg(rounds) << "";
        }
        expected << " - Ending Tournament";
        QCOMPARE(log(), expected);
        QCOMPARE(view().status[2], QStringLiteral("Tournament Completed"));
        QVERIFY(view().controlsEnabled);
    }

    // Only the tournament's last game cannot be paused, not the last game of an earlier round.
    void run_is_disabled_for_the_tournaments_last_game_only_data()
    {
        QTest::addColumn<QList<int>>("games");
        // One entry for each game in playing order, across both rounds.
        QTest::addColumn<QList<bool>>("enabledDuring");
        QTest::newRow("rounds of one and two") << QList<int>{1, 2} << QList<bool>{true, true, false};
        QTest::newRow("rounds of two and two") << QList<int>{2, 2} << QList<bool>{true, true, true, false};
        // A last round of a single game is the exception: the button stays enabled there, so the
        // third entry is true although no game follows.
        QTest::newRow("last round of one game") << QList<int>{2, 1} << QList<bool>{true, true, true};
    }
    void run_is_disabled_for_the_tournaments_last_game_only()
    {
        QFETCH(QList<int>, games);
        QFETCH(QList<bool>, enabledDuring);
        plan(2, games);
        run();
        // The state is read while the game is in progress; endGame() then steps on to the next
        // one, so the check has to come first.
        for (const bool enabled : enabledDuring) {
            QCOMPARE(view().runEnabled, enabled);
            endGame();
        }
        QVERIFY(!tournament().running());
        QVERIFY(view().runEnabled);
        QCOMPARE(view().runCaption, QStringLiteral("Run"));
    }

    void pause_holds_after_its_game_until_continue()
    {
        plan(1, {3});
        run();
        // The second click only requests the pause: the caption changes at once, but the game in
        // progress is played out first.
        run();
        QCOMPARE(view().runCaption, QStringLiteral("Continue"));
        endGame();
        QCOMPARE(view().status[1], QStringLiteral("Paused"));
        // No second launch while paused. The tournament still counts as running, which is why the
        // controls remain locked.
        QCOMPARE(m_core->launches, 1);
        QVERIFY(!view().controlsEnabled);
        run();
        QCOMPARE(view().runCaption, QStringLiteral("Pause"));
        QCOMPARE(m_core->launches, 2);
        QCOMPARE(tournament().game(), qint16(2));
        playToTheEnd();
    }

    void continue_during_the_paused_game_withdraws_the_pause()
    {
        plan(1, {2});
        run();
        run();
        // The third click comes before the game ends, so the pause must leave no trace and game 2
        // starts without another click.
        run();
        QCOMPARE(view().runCaption, QStringLiteral("Pause"));
        QVERIFY(!tournament().paused());
        endGame();
        QCOMPARE(m_core->launches, 2);
        QVERIFY(view().status[1] != QStringLiteral("Paused"));
        playToTheEnd();
    }

    void pause_in_a_single_game_last_round_holds_then_ends()
    {
        plan(1, {1});
        run();
        QVERIFY(view().runEnabled);
        run();
        endGame();
        // No game is left to play, yet the pause still holds the tournament open. The closing log
        // line appears only after the next click.
        QVERIFY(tournament().running());
        QCOMPARE(view().status[1], QStringLiteral("Paused"));
        run();
        QVERIFY(!tournament().running());
        QCOMPARE(log().constLast(), QStringLiteral(" - Ending Tournament"));
    }

    void a_tournament_ini_that_cannot_be_written_is_a_problem_and_the_games_go_on()
    {
        plan(1, {2});
        run();
        // A folder in the file's place: the file can no longer be replaced.
        const QString ini = tournament().outputFolder() + QStringLiteral("/tournament.ini");
        // Removing the file succeeds only if it exists, so this also shows that run() had written
        // it before the first game ended.
        QVERIFY(QFile::remove(ini) && QDir().mkdir(ini));
        playToTheEnd();
        QCOMPARE(view().status[2], QStringLiteral("Tournament Completed"));
        const QStringList problems = m_core->problems();
        QVERIFY(!problems.isEmpty());
        QVERIFY2(problems.constFirst().startsWith(QStringLiteral(" - tournament.ini could not be written")),
                 qPrintable(problems.constFirst()));
        // The window lists the same problems; the closing summary is none.
        QCOMPARE(m_core->closingAccount(), QStringList{" - 2 of 2 games played, 0 given up"});
        // The view must receive the problems in the same order and number as the log holds them.
        QCOMPARE(view().problems, problems);
    }

    void silent_try_times_out_and_is_relaunched_with_the_next_try()
    {
        // Nothing is launched that could answer, so the start times out by itself; the short limit
        // keeps the wait brief.
        m_core->setup.lGSTO = 1;
        plan(1, {1});
        run();
        QTRY_COMPARE_WITH_TIMEOUT(m_core->launches, 2, kWaitMs);
        // A timed-out try does not use up the game: the number stays 1 and only the try goes up.
        QCOMPARE(tournament().game(), qint16(1));
        // Skips the four entries for the start of the tournament and of the round, each followed
        // by a blank.
        QCOMPARE(log().mid(4), QStringList({" - Starting Round 1 Game 1 of 1 Try 1", " - Game Timed Out", "",
                                            " - Starting Round 1 Game 1 of 1 Try 2"}));
        playToTheEnd();
    }

    // The wind-down of a real game runs on the event loop: what the operator does meanwhile is
    // handled then, once, and the game's end still comes in order.
    void pause_pressed_during_a_wind_down_holds_after_that_game()
    {
        useRealPeers();
        plan(1, {2});
        // Records the sequence of events. The queued call that fills it runs during the wait
        // below, while this local still exists.
        QStringList order;
        connect(&tournament(), &Tournament::gameEnding, this, [&] {
            QMetaObject::invokeMethod(
                this,
                [&] {
                    order << QStringLiteral("pause");
                    run();
                },
                Qt::QueuedConnection);
        });
        connect(&tournament(), &Tournament::serverStarted, this, [&] { order << QStringLiteral("server"); });
        run();
        QTRY_COMPARE_WITH_TIMEOUT(view().status[1], QStringLiteral("Paused"), kWaitMs);
        // A single "server" shows that game 2 was not launched, and a single "pause" that the end
        // of the game was signalled once.
        QCOMPARE(order, QStringList({"server", "pause"}));
        QCOMPARE(view().runCaption, QStringLiteral("Continue"));
        QCOMPARE(tournament().game(), qint16(1));
        QCOMPARE(recordLines(tournament().outputFolder() + QStringLiteral("/results.txt")).size(), 7);
        // A zero id is an unused slot. For the others the whole process group is checked, so a
        // child left behind by a peer would be found too.
        for (const qint64 pid : tournament().processIds())
            QVERIFY(pid == 0 || !groupHasLiveMember(static_cast<pid_t>(pid)));
    }

    void late_summary_during_a_wind_down_is_ignored()
    {
        useRealPeers();
        plan(1, {1});
        // The call is queued so that the second end arrives after the signal has returned, in the
        // middle of the wind-down.
        connect(&tournament(), &Tournament::gameEnding, this, [&] {
            QMetaObject::invokeMethod(
                this, [&] { m_core->endGame(); }, Qt::QueuedConnection);
        });
        run();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        // A second summary that got through would add another record here and another ending line
        // to the log.
        QCOMPARE(recordLines(tournament().outputFolder() + QStringLiteral("/debug.txt")).size(), 1);
        QCOMPARE(log().filter(QStringLiteral(" - Ending Round 1 Game")).size(), 1);
        QCOMPARE(log().constLast(), QStringLiteral(" - Ending Tournament"));
    }

    void abandoning_during_a_wind_down_stops_everything_at_once()
    {
        useRealPeers();
        // Raised after useRealPeers(), which would reset it to 2. With a long wind-down, an early
        // finish can only come from abandoning.
        m_core->setup.lEOGTO = 30;
        plan(1, {2});
        std::array<qint64, 8> pids{};
        connect(&tournament(), &Tournament::gameEnding, this, [&] {
            // The ids are copied while the game is still winding down, so they can be checked
            // after the tournament has stopped.
            pids = tournament().processIds();
            QMetaObject::invokeMethod(
                this, [&] { tournament().abandon(); }, Qt::QueuedConnection);
        });
        run();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        for (const qint64 pid : pids)
            QVERIFY(pid == 0 || !groupHasLiveMember(static_cast<pid_t>(pid)));
        const QStringList texts = log();
        // The log closes with the abandonment and has no line about a regular end of the
        // tournament.
        QCOMPARE(texts.mid(texts.size() - 3), QStringList({"", "", " - Tournament Abandoned"}));
        QCOMPARE(texts.filter(QStringLiteral(" - Starting Round 1 Game")).size(), 1);
        // Gives leftover queued events or timers a chance to run; none of them may step on to game
        // 2.
        QTest::qWait(100);
        QCOMPARE(tournament().game(), qint16(1));
    }
};

QTEST_GUILESS_MAIN(TestStepping)
#include "tst_stepping.moc"
