/*
 * Holds back the record blocks of games ahead of the schedule's current round and writes them in a
 * later writeDue. A try goes to keep before played, because played only marks blocks that are
 * already held.
 */
#include "runner/tournament/aheadrecords.h"

#include "runner/tournament/schedule.h"

#include <utility>

void AheadRecords::keep(const GameId &game, const GameBlock &block)
{
    if (m_schedule.ahead(game))
        m_held.push_back({game, block, false});
    else
        m_files.writeGameBlock(block);
}

void AheadRecords::played(const GameId &game)
{
    // A try whose block was written at once matches nothing here.
    for (Held &held : m_held)
        if (held.game.round == game.round && held.game.game == game.game && held.game.attempt == game.attempt)
            held.played = true;
}

void AheadRecords::writeDue(const std::function<void()> &recorded)
{
    std::vector<Held> waiting;
    for (Held &held : std::exchange(m_held, {})) {
        if (m_schedule.ahead(held.game)) {
            waiting.push_back(std::move(held));
            continue;
        }
        m_files.writeGameBlock(held.block);
        // Each game as it is written, so that an interruption finds the folder as it expects.
        if (held.played && !m_files.failure()) {
            // A held try that was not played to its summary still has its block written, but is
            // not recorded as a game.
            m_schedule.gameRecorded(held.game);
            recorded();
        }
    }
    m_held = std::move(waiting);
}

QList<GameId> AheadRecords::drop()
{
    QList<GameId> played;
    for (const Held &held : std::exchange(m_held, {}))
        if (held.played)
            played << held.game;
    return played;
}
