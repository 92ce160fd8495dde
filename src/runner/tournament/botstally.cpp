/*
 * Adds up seat records per bot and turns the sums into table rows on request. add finds or creates
 * the bot's tally and updates its counts; table derives the median, slowest time and processor
 * mean afresh each time, leaving the tallies unchanged. Calling setBots before the first add puts
 * the configured bots first, and clear forgets them too.
 */
#include "runner/tournament/botstally.h"

#include <algorithm>
#include <utility>

void BotsTally::setBots(const QStringList &bots)
{
    for (const QString &bot : bots)
        tallyOf(bot);
}

void BotsTally::clear()
{
    m_order.clear();
    m_tallies.clear();
}

BotsTally::Tally &BotsTally::tallyOf(const QString &bot)
{
    const auto found = m_tallies.find(bot);
    if (found != m_tallies.end())
        return found->second;
    // The name and its tally are added together, so table finds a tally for each name in m_order.
    m_order.append(bot);
    Tally &tally = m_tallies[bot];
    tally.row.bot = bot;
    return tally;
}

void BotsTally::add(const SeatRecord &record)
{
    Tally &tally = tallyOf(QString::fromUtf8(record.bot));
    BotRow &row = tally.row;
    const TryKey tryKey{record.round, record.game, record.attempt};
    ++row.seats;
    if (record.end == SeatTryEnd::Summary)
        ++row.summaries;
    // A bot seated twice in a try that its exits ended counts that try once.
    if (record.exited && record.end != SeatTryEnd::Summary && std::exchange(tally.lastExit, tryKey) != tryKey)
        ++row.exits;
    if (record.relayed) {
        ++row.relayedSeats;
        // Powers are numbered from 1 to 7; at throws on any other value.
        if (record.power)
            ++row.powers.at(static_cast<size_t>(*record.power - 1));
        // The key is exchanged only once the other conditions hold, so two seats of one bot in the
        // same timed-out try count once, provided that their records arrive with no other
        // timed-out try of that bot between them.
        if (record.owedOrders && record.end == SeatTryEnd::TimedOut &&
            std::exchange(tally.lastTimeOut, tryKey) != tryKey)
            ++row.orderTimeOuts;
        for (const qint64 ms : record.orderMs)
            ++tally.orderTimes[ms];
        tally.orderCount += record.orderMs.size();
    }
    if (record.processorSeconds) {
        tally.processorSeconds += *record.processorSeconds;
        ++tally.measuredSeats;
    }
    if (record.memoryKb)
        row.mostMemoryKb = std::max(row.mostMemoryKb.value_or(0), *record.memoryKb);
}

BotRow BotsTally::rowOf(const Tally &tally)
{
    BotRow row = tally.row;
    if (tally.orderCount > 0) {
        // The lower middle of an even count, so the median is always a time that was measured.
        const qint64 middle = (tally.orderCount - 1) / 2;
        // For one turn at 100 ms, one at 200 and two at 300, middle is 1; seen reaches 1 and then
        // 2, so the median is 200.
        qint64 seen = 0;
        for (const auto &[ms, turns] : tally.orderTimes) {
            seen += turns;
            if (seen > middle) {
                row.medianOrderMs = ms;
                break;
            }
        }
        row.slowestOrderMs = tally.orderTimes.rbegin()->first;
    }
    // Divided by the seats that were measured, so seats without a reading do not lower the mean.
    if (tally.measuredSeats > 0)
        row.processorSecondsPerGame = tally.processorSeconds / tally.measuredSeats;
    return row;
}

BotsTable BotsTally::table() const
{
    BotsTable table;
    for (const QString &bot : m_order)
        table.rows.append(rowOf(m_tallies.at(bot)));
    return table;
}
