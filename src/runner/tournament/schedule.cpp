#include "runner/tournament/schedule.h"

#include "runner/records/resumecheck.h"

#include <algorithm>

// One of the places where a game is played at the same time as others.
struct GameSchedule::Place
{
    enum class Busy
    {
        Free,
        Playing,
        // Waiting for the retry policy's delay before the next try.
        Waiting,
        // The next try waits for Continue.
        Held
    };

    GameId current;
    Busy busy = Busy::Free;
    RetryPolicy retries;
    QTimer relaunch;
};

GameSchedule::ResumeAt GameSchedule::ResumeAt::of(const ResumePoint &point)
{
    ResumeAt at;
    at.round = point.iRound;
    at.roundStarted = point.roundStarted;
    at.game = point.iGame;
    at.attempt = point.iTry;
    at.endedAfter = point.ini.endedAfter;
    at.lastTries = point.lastTries;
    at.finishedRound = point.ini.iRound;
    at.finishedGame = point.ini.iGame;
    return at;
}

GameSchedule::GameSchedule(Starter starter, QObject *parent) : QObject(parent), m_starter(std::move(starter))
{}

GameSchedule::~GameSchedule() = default;

void GameSchedule::begin(const Plan &plan)
{
    ResumeAt start;
    start.round = plan.only ? plan.only->first : 1;
    resume(plan, start);
}

void GameSchedule::resume(const Plan &plan, const ResumeAt &at)
{
    m_plan = plan;
    m_places.clear();
    for (int index = 0; index < std::max(1, plan.places); ++index) {
        auto place = std::make_unique<Place>();
        place->current.place = index;
        place->relaunch.setSingleShot(true);
        Place *raw = place.get();
        connect(&place->relaunch, &QTimer::timeout, this, [this, raw] { onRelaunchDue(*raw); });
        m_places.push_back(std::move(place));
    }
    m_played = 0;
    m_givenUp.clear();
    m_finishedRound = at.finishedRound;
    m_finishedGame = at.finishedGame;
    m_endedAfter = at.endedAfter;
    setState(State::Running);
    if (!at.roundStarted) {
        m_round = static_cast<qint16>(at.round - 1);
        startRound();
        return;
    }
    m_round = at.round;
    m_game = at.game;
    const auto games = static_cast<size_t>(gamesInRound());
    m_ended.assign(games, false);
    std::fill_n(m_ended.begin(), std::clamp<qsizetype>(at.game - 1, 0, gamesInRound()), true);
    for (const qint16 game : at.endedAfter)
        if (game >= 1 && static_cast<size_t>(game) <= games)
            m_ended.at(static_cast<size_t>(game - 1)) = true;
    m_settled = m_ended;
    m_lastTries = at.lastTries;
    if (m_plan.rounds == m_round && at.game == gamesInRound())
        Q_EMIT lastGameStarting();
    Place &first = *m_places.front();
    first.current = GameId{m_round, m_game, gamesInRound(), at.attempt, 0};
    first.retries.newGame();
    startTry(first);
    fill();
}

void GameSchedule::pause()
{
    if (m_state != State::Running)
        return;
    setState(State::PausePending);
    // Between a failed try and the next nothing runs: the pause can hold at once.
    for (const std::unique_ptr<Place> &place : m_places) {
        if (place->busy == Place::Busy::Waiting) {
            place->relaunch.stop();
            place->busy = Place::Busy::Held;
        }
    }
    holdWhenIdle();
}

void GameSchedule::proceed()
{
    if (m_state != State::PausePending && m_state != State::Paused)
        return;
    // Continue during the game in which Pause was pressed only withdraws the pause: the next
    // game starts when this one has ended, never while its processes run.
    setState(State::Running);
    for (const std::unique_ptr<Place> &place : m_places) {
        if (place->busy == Place::Busy::Held) {
            ++place->current.attempt;
            startTry(*place);
        }
    }
    next();
}

void GameSchedule::finishAfterGames()
{
    if (m_state == State::Idle)
        return;
    setState(State::Finishing);
    dropWaits();
    if (!anyRunning())
        next();
}

void GameSchedule::stop()
{
    dropWaits();
    for (const std::unique_ptr<Place> &place : m_places)
        place->busy = Place::Busy::Free;
    setState(State::Idle);
}

void GameSchedule::gamePlayed(const GameId &game)
{
    if (game.round != m_round || game.game < 1 || static_cast<size_t>(game.game) > m_ended.size())
        return;
    ++m_played;
    m_ended[static_cast<size_t>(game.game - 1)] = true;
    m_settled[static_cast<size_t>(game.game - 1)] = true;
    // Before the round's first game has finished the last finished game is the previous round's.
    const auto open = std::find(m_ended.begin(), m_ended.end(), false) - m_ended.begin();
    if (open > 0) {
        m_finishedRound = m_round;
        m_finishedGame = static_cast<qint16>(open);
    }
    m_endedAfter.clear();
    for (auto later = static_cast<size_t>(open); later < m_ended.size(); ++later)
        if (m_ended[later])
            m_endedAfter << static_cast<qint16>(later + 1);
}

void GameSchedule::tryEnded(const GameId &game, TryEnd end)
{
    Place *place = placeOf(game);
    if (!place || place->busy != Place::Busy::Playing)
        return;
    place->busy = Place::Busy::Free;
    if (end == TryEnd::Played) {
        Q_EMIT placesChanged();
        // Running games finish; the pause holds once the last of them has.
        if (m_state == State::PausePending)
            holdWhenIdle();
        else
            next();
        return;
    }
    // Once the end is asked for, a failed try is not played again.
    if (m_state == State::Finishing)
        next();
    else
        afterFailure(*place, end);
}

void GameSchedule::afterFailure(Place &place, TryEnd end)
{
    const RetryPolicy::Decision decision = place.retries.afterFailure(
        end != TryEnd::TimedOut, place.current.attempt, m_plan.maxTries, m_plan.lGSTO);
    if (decision.giveUp) {
        const size_t index = static_cast<size_t>(place.current.game - 1);
        if (index < m_settled.size())
            m_settled[index] = true;
        m_givenUp << place.current;
        Q_EMIT gameGivenUp(place.current);
        if (m_state == State::PausePending)
            holdWhenIdle();
        else
            next();
        return;
    }
    // A pending pause holds before the next try, so a game that keeps failing can be stopped.
    if (m_state == State::PausePending) {
        place.busy = Place::Busy::Held;
        holdWhenIdle();
    } else if (decision.delayMs == 0) {
        ++place.current.attempt;
        startTry(place);
    } else {
        place.busy = Place::Busy::Waiting;
        place.relaunch.start(decision.delayMs);
    }
}

void GameSchedule::onRelaunchDue(Place &place)
{
    if (place.busy != Place::Busy::Waiting)
        return;
    if (m_state == State::PausePending) {
        place.busy = Place::Busy::Held;
        holdWhenIdle();
        return;
    }
    ++place.current.attempt;
    startTry(place);
}

void GameSchedule::startRound()
{
    ++m_round;
    m_game = 0;
    m_ended.assign(static_cast<size_t>(gamesInRound()), false);
    // The games that are not played count as ended, so the round passes them over.
    if (m_plan.only && m_plan.only->second >= 1 &&
        static_cast<size_t>(m_plan.only->second) <= m_ended.size()) {
        m_ended.assign(m_ended.size(), true);
        m_ended.at(static_cast<size_t>(m_plan.only->second - 1)) = false;
    }
    m_settled = m_ended;
    m_endedAfter.clear();
    m_lastTries.clear();
    Q_EMIT roundStarting(m_round);
    fill();
}

void GameSchedule::next()
{
    fill();
    // A round ends when each of its games has ended, not when the last has started.
    if (m_state == State::Idle || anyBusy())
        return;
    if (m_state != State::Finishing && m_game < gamesInRound())
        return;
    const bool settled = roundSettled();
    if (settled)
        Q_EMIT roundEnded(m_round);
    const bool lastRound = m_round >= m_plan.rounds || m_plan.only;
    if (settled && !lastRound && m_state != State::Finishing) {
        startRound();
        return;
    }
    setState(State::Idle);
    Q_EMIT ended(settled && lastRound);
}

void GameSchedule::fill()
{
    const qint32 games = gamesInRound();
    for (const std::unique_ptr<Place> &place : m_places) {
        // A game's start lets events run: the tournament may have ended or paused meanwhile.
        if (m_state != State::Running || m_game >= games)
            return;
        if (place->busy != Place::Busy::Free)
            continue;
        // The last game of the tournament cannot be paused, unless it is its round's first.
        if (m_game > 0 && m_plan.rounds == m_round && m_game + 1 == games)
            Q_EMIT lastGameStarting();
        ++m_game;
        // A resumed round's games that finished before the interruption are not played again.
        while (m_game <= games && m_ended.at(static_cast<size_t>(m_game - 1)))
            ++m_game;
        if (m_game > games) {
            m_game = static_cast<qint16>(games);
            return;
        }
        place->current = GameId{m_round, m_game, games, static_cast<qint16>(m_lastTries.value(m_game) + 1),
                                place->current.place};
        place->retries.newGame();
        startTry(*place);
    }
}

void GameSchedule::startTry(Place &place)
{
    place.busy = Place::Busy::Playing;
    Q_EMIT placesChanged();
    m_starter(place.current);
}

void GameSchedule::holdWhenIdle()
{
    if (!anyRunning())
        setState(State::Paused);
}

void GameSchedule::dropWaits()
{
    for (const std::unique_ptr<Place> &place : m_places) {
        place->relaunch.stop();
        if (place->busy == Place::Busy::Waiting || place->busy == Place::Busy::Held)
            place->busy = Place::Busy::Free;
    }
}

void GameSchedule::setState(State state)
{
    if (std::exchange(m_state, state) != state)
        Q_EMIT stateChanged(state);
}

qint32 GameSchedule::gamesInRound() const
{
    if (m_round < 1 || m_round > Bot::kRounds)
        return 0;
    return m_plan.games.at(static_cast<size_t>(m_round - 1));
}

qint32 GameSchedule::gamesOverInRound() const
{
    return static_cast<qint32>(std::count(m_settled.begin(), m_settled.end(), true));
}

bool GameSchedule::anyRunning() const
{
    return std::any_of(m_places.begin(), m_places.end(), [](const std::unique_ptr<Place> &place) {
        return place->busy == Place::Busy::Playing || place->busy == Place::Busy::Waiting;
    });
}

bool GameSchedule::anyPlaying() const
{
    return std::any_of(m_places.begin(), m_places.end(), [](const std::unique_ptr<Place> &place) {
        return place->busy == Place::Busy::Playing;
    });
}

bool GameSchedule::anyBusy() const
{
    return std::any_of(m_places.begin(), m_places.end(),
                       [](const std::unique_ptr<Place> &place) { return place->busy != Place::Busy::Free; });
}

bool GameSchedule::roundSettled() const
{
    return std::all_of(m_settled.begin(), m_settled.end(), [](bool settled) { return settled; });
}

QList<GameId> GameSchedule::gamesInPlaces() const
{
    QList<GameId> games;
    for (const std::unique_ptr<Place> &place : m_places)
        if (place->busy != Place::Busy::Free)
            games << place->current;
    return games;
}

GameSchedule::Place *GameSchedule::placeOf(const GameId &game) const
{
    if (game.place < 0 || static_cast<size_t>(game.place) >= m_places.size())
        return nullptr;
    Place *place = m_places.at(static_cast<size_t>(game.place)).get();
    const GameId &current = place->current;
    if (current.round != game.round || current.game != game.game || current.attempt != game.attempt)
        return nullptr;
    return place;
}
