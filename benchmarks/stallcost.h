#pragma once

#include "tournamentrun.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// What Rokal spends while a game stalls: the practice server falls silent after the first turn
// (`--stall-after 1`) with the bots still connected, the turn time-out is far away, and over
// `seconds` from a second after that turn nothing should happen at all.
struct StallFigures
{
    qint64 processorNs = 0;
    qint64 guardNs = 0;
    qint64 mainThreadNs = 0;
};

// Plays one such game, measures, and abandons it; empty with the reason when the game never
// reached its first turn.
std::optional<StallFigures> measureStall(const PracticeTools &tools, int seconds, QString *error);
