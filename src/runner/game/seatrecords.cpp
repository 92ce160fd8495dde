/*
 * Combines what is known of each seat with the present usage of its process into one record per
 * started bot, and joins the formatted records into bytes. The usage is looked up by process id
 * during the call, so the call has to come while the processes can still be read.
 */
#include "runner/game/seatrecords.h"

#include "runner/process/usage.h"

QList<SeatRecord> seatRecordsOf(const GameId &game, const QList<SeatState> &seats,
                                const std::array<qint64, 8> &ids, SeatTryEnd end)
{
    QList<SeatRecord> records;
    for (const SeatState &seat : seats) {
        const qint64 pid = ids.at(static_cast<size_t>(seat.seat));
        if (seat.bot.isEmpty() || pid <= 0)
            continue;
        SeatRecord record;
        record.round = game.round;
        record.game = game.game;
        record.attempt = game.attempt;
        record.seat = seat.seat;
        record.bot = seat.bot.toUtf8();
        record.relayed = seat.relayed;
        record.end = end;
        record.exited = seat.exited;
        // Without a relay these fields keep the defaults of SeatRecord.
        if (seat.relayed) {
            // The relay's facts count powers from 0 and the record from 1, so 0 becomes 1.
            if (seat.facts.power)
                record.power = *seat.facts.power + 1;
            if (seat.facts.sent) {
                record.name = seat.facts.sent->name;
                record.version = seat.facts.sent->version;
            }
            record.owedOrders = end == SeatTryEnd::TimedOut && awaitsOrders(seat.facts);
            record.orderMs = seat.facts.orderDelaysMs;
        }
        // If the usage cannot be read, the record is still added, without these figures.
        if (const std::optional<ProcessUsage> usage = readUsage(pid)) {
            record.processorSeconds = usage->processorSeconds;
            record.memoryKb = usage->peakMemoryKb;
        }
        records.append(record);
    }
    return records;
}

QByteArray seatLines(const QList<SeatRecord> &records)
{
    QByteArray lines;
    for (const SeatRecord &record : records)
        lines += format(record);
    return lines;
}
