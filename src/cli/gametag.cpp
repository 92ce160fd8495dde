/*
 * Counts the games of the earlier rounds and adds the game's own number, so after a first round of
 * 10 games, round 2 game 3 is 13.
 */
#include "cli/gametag.h"

#include "runner/tournament/progress.h"

QString placeTag(const GamesPerRound &games, qint32 rounds, const GameId &game)
{
    const int before = plannedGames(games, game.round - 1);
    return QStringLiteral("[%1/%2] ").arg(before + game.game).arg(plannedGames(games, rounds));
}
