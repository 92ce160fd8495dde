#include "runner/tournament/lineup.h"

#include "model/bots.h"

#include <cmath>
#include <memory>
#include <random>

namespace {

// Phase A: the mandatory places, grouped by bot in list order. Resets every bot's Extra
// and returns the pool of optional places.
qint32 seatMandatory(Bots &bots, qint16 round, LineUp &places, size_t &next)
{
    qint32 pool = 0;
    for (const auto &bot : bots) {
        const qint32 least = bot->Min(round).value_or(0);
        const qint32 most = bot->Max(round).value_or(0);
        bot->setExtra(round, most - least);
        pool += most - least;
        for (qint32 copy = 0; copy < least && next < places.size(); ++copy)
            places[next++] = bot->ID();
    }
    return pool;
}

// One draw among the optional places: the bot whose share of the pool holds pick.
Bots::Entry drawBot(const Bots &bots, qint16 round, qint32 pick)
{
    for (const auto &bot : bots) {
        pick -= bot->Extra(round).value_or(0);
        if (pick <= 0)
            return bot;
    }
    return nullptr;
}

} // namespace

std::optional<LineUp> chooseLineUp(Bots &bots, qint16 roundIndex, const QString &firstBotId,
                                   const std::function<float()> &uniform)
{
    LineUp places;
    size_t next = 0;
    qint32 pool = seatMandatory(bots, roundIndex, places, next);
    for (; next < places.size(); ++next) {
        if (pool <= 0) {
            if (!bots.Item(firstBotId))
                return std::nullopt;
            places[next] = firstBotId;
            continue;
        }
        const auto pick = static_cast<qint32>(std::floor(static_cast<double>(pool) * uniform())) + 1;
        const Bots::Entry bot = drawBot(bots, roundIndex, pick);
        if (!bot)
            return std::nullopt;
        places[next] = bot->ID();
        bot->setExtra(roundIndex, bot->Extra(roundIndex).value_or(0) - 1);
        --pool;
    }
    return places;
}

std::function<float()> LineUpDraws::forTry(const GameId &game)
{
    auto generator = std::make_shared<std::mt19937>();
    if (m_seed) {
        std::seed_seq sequence{*m_seed, static_cast<quint32>(game.round), static_cast<quint32>(game.game),
                               static_cast<quint32>(game.attempt)};
        generator->seed(sequence);
    } else {
        std::random_device device;
        generator->seed(device());
    }
    return [this, generator] {
        ++m_count;
        // 24 random bits give a float in [0, 1) exactly; a float distribution can round up to 1.
        return static_cast<float>((*generator)() >> 8) / 16777216.0f;
    };
}
