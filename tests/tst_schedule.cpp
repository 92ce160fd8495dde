// The stepping of a tournament's plan through its places, driven directly: the starter only
// notes each try, and the test says how each try ended. No process, no window.
#include "runner/tournament/schedule.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QString text(const GameId &game)
{
    return QStringLiteral("%1:%2 try %3 at %4")
        .arg(game.round)
        .arg(game.game)
        .arg(game.attempt)
        .arg(game.place);
}

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT

    std::unique_ptr<GameSchedule> m_schedule;
    QList<GameId> m_waiting;
    QStringList m_started;

    GameSchedule::Plan plan(const QList<int> &games, int places = 1, int maxTries = 0)
    {
        GameSchedule::Plan plan;
        for (int i = 0; i < games.size(); ++i)
            plan.games[static_cast<size_t>(i)] = games.at(i);
        plan.rounds = static_cast<qint16>(games.size());
        plan.places = places;
        plan.maxTries = maxTries;
        return plan;
    }
    // Ends the oldest try still running so.
    void endNext(GameSchedule::TryEnd end)
    {
        QVERIFY(!m_waiting.isEmpty());
        const GameId game = m_waiting.takeFirst();
        if (end == GameSchedule::TryEnd::Played)
            m_schedule->gamePlayed(game);
        m_schedule->tryEnded(game, end);
    }

private Q_SLOTS:
    void init()
    {
        m_waiting.clear();
        m_started.clear();
        m_schedule = std::make_unique<GameSchedule>([this](const GameId &game) {
            m_waiting << game;
            m_started << text(game);
        });
    }

    void places_take_the_rounds_games_in_order_and_a_round_ends_when_its_last_game_has()
    {
        QSignalSpy rounds(m_schedule.get(), &GameSchedule::roundEnded);
        QSignalSpy ended(m_schedule.get(), &GameSchedule::ended);
        m_schedule->begin(plan({3, 1}, 2));
        QCOMPARE(m_started, QStringList({"1:1 try 1 at 0", "1:2 try 1 at 1"}));
        // Game 2 ends first: its place takes game 3, and the round waits for game 1.
        m_waiting.swapItemsAt(0, 1);
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(m_started.constLast(), QStringLiteral("1:3 try 1 at 1"));
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(rounds.size(), 0);
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(rounds.size(), 1);
        QCOMPARE(m_started.constLast(), QStringLiteral("2:1 try 1 at 0"));
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), true);
        QCOMPARE(m_schedule->played(), 4);
        QCOMPARE(m_schedule->state(), GameSchedule::State::Idle);
    }

    // Tries per Game has a finite default, so a game that can never succeed does not keep the
    // tournament from its end.
    void a_game_that_always_fails_is_given_up_after_the_default_ten_tries()
    {
        QSignalSpy givenUp(m_schedule.get(), &GameSchedule::gameGivenUp);
        QSignalSpy ended(m_schedule.get(), &GameSchedule::ended);
        m_schedule->begin(plan({2}, 1, Setup().iMaxTries));
        for (int guard = 0; ended.isEmpty() && guard < 100; ++guard)
            endNext(m_waiting.constFirst().game == 1 ? GameSchedule::TryEnd::TimedOut
                                                     : GameSchedule::TryEnd::Played);
        QCOMPARE(m_started.filter(QStringLiteral("1:1 try ")).size(), 10);
        QCOMPARE(givenUp.size(), 1);
        QCOMPARE(text(m_schedule->givenUp().constFirst()), QStringLiteral("1:1 try 10 at 0"));
        QCOMPARE(m_started.constLast(), QStringLiteral("1:2 try 1 at 0"));
        // The tournament ran to its end, with one game played.
        QCOMPARE(ended.first().first().toBool(), true);
        QCOMPARE(m_schedule->played(), 1);
    }

    void finishing_plays_no_failed_try_again_and_ends_the_plan_unfinished()
    {
        QSignalSpy ended(m_schedule.get(), &GameSchedule::ended);
        QSignalSpy rounds(m_schedule.get(), &GameSchedule::roundEnded);
        m_schedule->begin(plan({3}, 2));
        m_schedule->finishAfterGames();
        QCOMPARE(m_schedule->state(), GameSchedule::State::Finishing);
        endNext(GameSchedule::TryEnd::Played);
        endNext(GameSchedule::TryEnd::FailedFast);
        QCOMPARE(m_started.size(), 2);
        QCOMPARE(rounds.size(), 0);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
    }

    void pause_waits_for_the_running_games_and_continue_goes_on()
    {
        QSignalSpy states(m_schedule.get(), &GameSchedule::stateChanged);
        m_schedule->begin(plan({3}, 2));
        m_schedule->pause();
        QCOMPARE(m_schedule->state(), GameSchedule::State::PausePending);
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(m_schedule->state(), GameSchedule::State::PausePending);
        // A failed try under a pending pause is held for Continue, not tried again.
        endNext(GameSchedule::TryEnd::TimedOut);
        QCOMPARE(m_schedule->state(), GameSchedule::State::Paused);
        QCOMPARE(m_started.size(), 2);
        m_schedule->proceed();
        QCOMPARE(m_started.mid(2), QStringList({"1:2 try 2 at 1", "1:3 try 1 at 0"}));
        QCOMPARE(m_schedule->state(), GameSchedule::State::Running);
    }

    void only_one_game_of_the_plan_is_played_when_asked()
    {
        QSignalSpy ended(m_schedule.get(), &GameSchedule::ended);
        GameSchedule::Plan only = plan({3, 4});
        only.only = std::pair<qint16, qint16>{2, 3};
        m_schedule->begin(only);
        QCOMPARE(m_started, QStringList{"2:3 try 1 at 0"});
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), true);
    }

    // With several places the rounds overlap: a place that comes free while the round's last game
    // runs takes the next round's first, whose records wait for the round before it.
    void a_free_place_takes_the_next_rounds_game_while_the_round_ends()
    {
        QSignalSpy starting(m_schedule.get(), &GameSchedule::roundStarting);
        QSignalSpy rounds(m_schedule.get(), &GameSchedule::roundEnded);
        QSignalSpy ended(m_schedule.get(), &GameSchedule::ended);
        m_schedule->begin(plan({2, 2}, 2));
        m_waiting.swapItemsAt(0, 1);
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(m_started.constLast(), QStringLiteral("2:1 try 1 at 1"));
        QCOMPARE(starting.size(), 2);
        QVERIFY(m_schedule->ahead(m_waiting.constLast()));
        m_waiting.swapItemsAt(0, 1);
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(m_started.constLast(), QStringLiteral("2:2 try 1 at 1"));
        // Round 2's game 1 is over but not recorded: the folder still says round 1 goes on.
        QCOMPARE(m_schedule->played(), 1);
        QCOMPARE(rounds.size(), 0);
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(rounds.size(), 1);
        QCOMPARE(m_schedule->finishedRound(), qint16(1));
        QCOMPARE(m_schedule->finishedGame(), qint16(2));
        QVERIFY(!m_schedule->ahead(m_waiting.constFirst()));
        m_schedule->gameRecorded(GameId{2, 1, 2, 1, 1});
        QCOMPARE(m_schedule->finishedRound(), qint16(2));
        QCOMPARE(m_schedule->finishedGame(), qint16(1));
        endNext(GameSchedule::TryEnd::Played);
        QCOMPARE(rounds.size(), 2);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), true);
        QCOMPARE(m_schedule->played(), 4);
    }

    // A resumed tournament whose next round had begun goes on with that round's next tries, and
    // does not begin it again.
    void a_resumed_later_round_goes_on_with_its_next_tries()
    {
        QSignalSpy starting(m_schedule.get(), &GameSchedule::roundStarting);
        GameSchedule::ResumeAt at;
        at.round = 1;
        at.roundStarted = true;
        at.game = 2;
        at.attempt = 2;
        at.laterRounds = {{2, {{1, 1}}}};
        m_schedule->resume(plan({2, 2}, 2), at);
        QCOMPARE(m_started, QStringList({"1:2 try 2 at 0", "2:1 try 2 at 1"}));
        QCOMPARE(starting.size(), 0);
    }

    void a_resumed_round_plays_its_unfinished_games_with_their_next_tries()
    {
        GameSchedule::ResumeAt at;
        at.round = 1;
        at.roundStarted = true;
        at.game = 2;
        at.attempt = 3;
        at.endedAfter = {3};
        at.lastTries = {{4, 1}};
        m_schedule->resume(plan({4}, 2), at);
        QCOMPARE(m_started, QStringList({"1:2 try 3 at 0", "1:4 try 2 at 1"}));
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
