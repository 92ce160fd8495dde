#pragma once

#include "model/setup.h"
#include "runner/game/gameid.h"

#include <QString>

// "[12/40] ": the game's place among all the games of the first rounds of the plan, as the
// terminal puts it before each of the game's lines.
QString placeTag(const GamesPerRound &games, qint32 rounds, const GameId &game);
