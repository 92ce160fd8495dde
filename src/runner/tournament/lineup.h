#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

class Bots;

// The seven places of a game, each holding the ID of the bot that plays it.
using LineUp = std::array<QString, 7>;

// Chooses a game's line-up from the round's limits. First every bot, in list order, takes
// its least number of places; then each remaining place is drawn from the optional places
// (each bot's most less its least), every one equally likely, and once those are used up
// the bot of firstBotId (the first in the configured order) fills the rest. Sets each bot's
// Extra for the round as the draw leaves it. uniform yields values u with 0 <= u < 1.
// Empty when a place falls to firstBotId and there is no such bot.
std::optional<LineUp> chooseLineUp(Bots &bots, qint16 roundIndex, const QString &firstBotId,
                                   const std::function<float()> &uniform);
