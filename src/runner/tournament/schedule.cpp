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
    at.laterRounds = point.laterRounds;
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
    m_open.clear();
    m_lastEnded = OpenRound();
    m_laterRounds = at.laterRounds;
    setState(State::Running);
    if (!at.roundStarted) {
        m_lastOpened = static_cast<qint16>(at.round - 1);
        openRound(at.round);
        fill();
        return;
    }
    m_lastOpened = static_cast<qint16>(at.round - 1);
    // Its start is in the log already.
    m_laterRounds.insert(at.round, at.lastTries);
    OpenRound &round = openRound(at.round);
    round.lastStarted = at.game;
    std::fill_n(round.ended.begin(), std::clamp<qsizetype>(at.game - 1, 0, round.games), true);
    for (const qint16 game : at.endedAfter)
        if (game >= 1 && game <= round.games)
            round.ended.at(static_cast<size_t>(game - 1)) = true;
    round.settled = round.recorded = round.ended;
    m_endedAfter = at.endedAfter;
    if (m_plan.rounds == round.number && at.game == round.games)
        Q_EMIT lastGameStarting();
    Place &first = *m_places.front();
    first.current = GameId{round.number, at.game, round.games, at.attempt, 0};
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
        OpenRound *round = openRoundOf(place.current.round);
        const auto index = static_cast<size_t>(place.current.game - 1);
        if (round && index < round->settled.size())
            round->settled[index] = true;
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

void GameSchedule::next()
{
    endRoundsOver();
    fill();
    if (m_state == State::Idle || anyBusy())
        return;
    // Nothing runs: the next round begins, or the tournament is over.
    const bool lastRound = m_lastOpened >= m_plan.rounds || m_plan.only;
    if (m_open.empty() && !lastRound && m_state != State::Finishing) {
        openRound(static_cast<qint16>(m_lastOpened + 1));
        fill();
        return;
    }
    if (m_state != State::Finishing && !m_open.empty())
        return;
    const bool complete = m_open.empty() && lastRound;
    setState(State::Idle);
    Q_EMIT ended(complete);
}

void GameSchedule::fill()
{
    for (const std::unique_ptr<Place> &place : m_places) {
        // A game's start lets events run: the tournament may have ended or paused meanwhile.
        if (m_state != State::Running)
            return;
        if (place->busy != Place::Busy::Free)
            continue;
        OpenRound *round = roundToStartFrom();
        if (!round)
            return;
        // The last game of the tournament cannot be paused, unless it is its round's first.
        if (round->lastStarted > 0 && m_plan.rounds == round->number &&
            round->lastStarted + 1 == round->games)
            Q_EMIT lastGameStarting();
        auto game = static_cast<qint16>(round->lastStarted + 1);
        // A resumed round's games that finished before the interruption are not played again.
        while (round->ended.at(static_cast<size_t>(game - 1)))
            ++game;
        round->lastStarted = game;
        place->current = GameId{round->number, game, round->games,
                                static_cast<qint16>(round->lastTries.value(game) + 1), place->current.place};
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

void GameSchedule::endRoundsOver()
{
    // A round ends when each of its games has ended, not when the last has started, and once
    // none of them is still winding down; rounds end in order.
    while (m_state != State::Idle && !m_open.empty()) {
        const OpenRound &oldest = m_open.front();
        if (!std::all_of(oldest.settled.begin(), oldest.settled.end(),
                         [](bool settled) { return settled; }) ||
            busyWith(oldest.number))
            return;
        const qint16 number = oldest.number;
        m_lastEnded = oldest;
        m_open.pop_front();
        m_endedAfter.clear();
        if (!m_open.empty())
            noteRecorded(m_open.front());
        Q_EMIT roundEnded(number);
    }
}

bool GameSchedule::busyWith(qint16 round) const
{
    return std::any_of(m_places.begin(), m_places.end(), [round](const std::unique_ptr<Place> &place) {
        return place->busy != Place::Busy::Free && place->current.round == round;
    });
}
