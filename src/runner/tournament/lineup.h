#pragma once

#include "runner/game/gameid.h"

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

// Where the line-ups' draws come from. With a seed, each try of each game draws from a generator
// of its own, seeded by the tournament's seed, the round, the game and the try, so that a
// line-up depends on nothing else: not on the games at once, nor on the order in which games
// run, nor on a resume, nor on the machine that plays it. Without a seed every try is seeded
// afresh at random.
class LineUpDraws
{
public:
    void setSeed(std::optional<quint32> seed) { m_seed = seed; }
    const std::optional<quint32> &seed() const { return m_seed; }
    // The draws of one try: values u with 0 <= u < 1. The LineUpDraws must outlive them.
    std::function<float()> forTry(const GameId &game);
    // Draws given since the seed was set, over every try.
    quint64 count() const { return m_count; }
    void setCount(quint64 count) { m_count = count; }

private:
    std::optional<quint32> m_seed;
    quint64 m_count = 0;
};
