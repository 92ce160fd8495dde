#include "runner/tournament/retiredgames.h"

#include "runner/game/game.h"

#include <utility>

RetiredGames::~RetiredGames()
{
    freeAll();
}

void RetiredGames::retire(Game *game)
{
    m_games.push_back(game);
    reapSoon();
}

void RetiredGames::freeAll()
{
    for (Game *game : std::exchange(m_games, {}))
        delete game;
}

void RetiredGames::reapSoon()
{
    if (!std::exchange(m_due, true))
        QMetaObject::invokeMethod(this, &RetiredGames::reap, Qt::QueuedConnection);
}

void RetiredGames::reap()
{
    m_due = false;
    std::vector<Game *> waiting;
    for (Game *game : std::exchange(m_games, {})) {
        // A game whose end is still being handled, or that waits in its own event processing,
        // has code on the stack: it goes at the next turn.
        if (m_handling > 0 || game->insideEvents())
            waiting.push_back(game);
        else
            delete game;
    }
    m_games = std::move(waiting);
    if (!m_games.empty())
        reapSoon();
}
