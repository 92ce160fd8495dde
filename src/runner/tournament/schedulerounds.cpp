#include "runner/tournament/schedule.h"

#include <algorithm>

// The rounds a schedule holds open: which of their games have started, ended and been
// recorded, the round whose games are recorded now, and the next round a free place may begin.

GameSchedule::OpenRound &GameSchedule::openRound(qint16 number)
{
    OpenRound round;
    round.number = number;
    m_lastOpened = number;
    round.games =
        number >= 1 && number <= Bot::kRounds ? m_plan.games.at(static_cast<size_t>(number - 1)) : 0;
    round.ended.assign(static_cast<size_t>(std::max(0, round.games)), false);
    // The games that are not played count as ended, so the round passes them over.
    if (m_plan.only && m_plan.only->second >= 1 &&
        static_cast<size_t>(m_plan.only->second) <= round.ended.size()) {
        round.ended.assign(round.ended.size(), true);
        round.ended.at(static_cast<size_t>(m_plan.only->second - 1)) = false;
    }
    round.settled = round.recorded = round.ended;
    // A round whose start the log of a resumed tournament shows goes on with its games' next tries.
    const auto logged = m_laterRounds.constFind(number);
    if (logged != m_laterRounds.constEnd())
        round.lastTries = *logged;
    if (m_open.empty())
        m_endedAfter.clear();
    m_open.push_back(std::move(round));
    if (logged == m_laterRounds.constEnd())
        Q_EMIT roundStarting(number);
    return m_open.back();
}

GameSchedule::OpenRound *GameSchedule::roundToStartFrom()
{
    for (OpenRound &round : m_open)
        if (round.hasGameToStart())
            return &round;
    // Every game of the open rounds has started: with several places, a free one takes the
    // next round's first game rather than wait for the last game of the round.
    while (!m_open.empty() && m_places.size() > 1 && !m_plan.only && m_lastOpened < m_plan.rounds) {
        OpenRound &round = openRound(static_cast<qint16>(m_lastOpened + 1));
        if (round.hasGameToStart())
            return &round;
    }
    return nullptr;
}

bool GameSchedule::OpenRound::hasGameToStart() const
{
    for (auto game = static_cast<size_t>(std::max<qint16>(lastStarted, 0)); game < ended.size(); ++game)
        if (!ended[game])
            return true;
    return false;
}

void GameSchedule::gamePlayed(const GameId &game)
{
    OpenRound *round = openRoundOf(game.round);
    if (!round || game.game < 1 || game.game > round->games)
        return;
    const auto index = static_cast<size_t>(game.game - 1);
    round->ended[index] = true;
    round->settled[index] = true;
    // A game ahead of its round is recorded once its round's turn comes.
    if (!ahead(game))
        gameRecorded(game);
}

void GameSchedule::gameRecorded(const GameId &game)
{
    if (m_open.empty() || ahead(game) || game.game < 1 || game.game > m_open.front().games)
        return;
    OpenRound &round = m_open.front();
    const auto index = static_cast<size_t>(game.game - 1);
    if (round.recorded[index])
        return;
    round.recorded[index] = true;
    ++m_played;
    noteRecorded(round);
}

void GameSchedule::noteRecorded(const OpenRound &round)
{
    // Before the round's first game has finished the last finished game is the previous round's.
    const auto open = std::find(round.recorded.begin(), round.recorded.end(), false) - round.recorded.begin();
    if (open > 0) {
        m_finishedRound = round.number;
        m_finishedGame = static_cast<qint16>(open);
    }
    m_endedAfter.clear();
    for (auto later = static_cast<size_t>(open); later < round.recorded.size(); ++later)
        if (round.recorded[later])
            m_endedAfter << static_cast<qint16>(later + 1);
}

bool GameSchedule::ahead(const GameId &game) const
{
    return !m_open.empty() && game.round != m_open.front().number;
}

qint16 GameSchedule::round() const
{
    return m_open.empty() ? m_lastOpened : m_open.front().number;
}

qint16 GameSchedule::lastStarted() const
{
    return m_open.empty() ? 0 : m_open.front().lastStarted;
}

qint32 GameSchedule::gamesInRound() const
{
    return m_open.empty() ? m_lastEnded.games : m_open.front().games;
}

qint32 GameSchedule::gamesOverInRound() const
{
    const OpenRound &round = m_open.empty() ? m_lastEnded : m_open.front();
    return static_cast<qint32>(std::count(round.settled.begin(), round.settled.end(), true));
}

GameSchedule::OpenRound *GameSchedule::openRoundOf(qint16 round)
{
    for (OpenRound &open : m_open)
        if (open.number == round)
            return &open;
    return nullptr;
}
