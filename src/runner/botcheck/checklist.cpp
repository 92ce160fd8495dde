/*
 * Chooses the bots worth checking before a run, builds a plan for each and sums up the failures.
 * The choice narrows in steps: first the bots the rounds can seat, then those whose command line
 * or directory names the port.
 */
#include "runner/botcheck/checklist.h"

#include "model/setup.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

constexpr qint32 kSeats = 7;

} // namespace

QList<Bots::Entry> botsThePlanCanSeat(const Bots &bots, int rounds, const QString &firstBotId)
{
    std::set<QString> seatable;
    for (qint16 round = 0; round < rounds && round < Bot::kRounds; ++round) {
        qint32 seats = 0;
        for (const auto &bot : bots) {
            const qint32 most = bot->Max(round).value_or(0);
            seats += most;
            if (most > 0)
                seatable.insert(bot->ID());
        }
        // Mosts of 3 and 2 fill 5 of the 7 seats, so the first bot is needed even if its own most
        // is 0.
        if (seats < kSeats)
            seatable.insert(firstBotId);
    }
    // A second pass over the bots restores the configured order, which the set of IDs does not
    // keep.
    QList<Bots::Entry> found;
    for (const auto &bot : bots)
        if (seatable.count(bot->ID()))
            found << bot;
    return found;
}

QList<BotCheckPlan> checkPlans(const Setup &setup, const QList<Bots::Entry> &bots, const GamePlace &place)
{
    QList<BotCheckPlan> plans;
    // Multiplied in 64 bits and then clamped to what a timer's int holds: 8 gives 8000 ms, 0 gives
    // 1000.
    const auto timeoutMs = static_cast<int>(
        std::clamp<qint64>(qint64(setup.lGSTO) * 1000, 1000, std::numeric_limits<int>::max()));
    for (const auto &bot : bots)
        plans << BotCheckPlan{
            setup.sServerComm, setup.sServerDir, bot->Name(), bot->Comm(), bot->Dir(), place, timeoutMs};
    return plans;
}

QList<BotCheckPlan> checksBeforeRound1(const Setup &setup, int rounds, const QString &firstBotId,
                                       const GamePlace &place)
{
    if (!setup.bCheckBots || !setup.bRelay)
        return {};
    QList<Bots::Entry> relayed;
    for (const Bots::Entry &bot : botsThePlanCanSeat(setup.objBots, rounds, firstBotId))
        if (namesThePort(bot->Comm()) || namesThePort(bot->Dir()))
            relayed << bot;
    return checkPlans(setup, relayed, place);
}

QString failureSentence(const QList<BotCheckResult> &results)
{
    QStringList failures;
    for (const BotCheckResult &result : results)
        if (failed(result))
            failures << describe(result);
    // Empty when no check failed.
    return failures.join(QStringLiteral("; "));
}
