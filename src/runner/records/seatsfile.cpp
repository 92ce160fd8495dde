/*
 * Writes seat records as lines of CSV, reads them back and uses them to put configured bot names
 * into game summaries. A line passes through csvFields and then a strict reader for each typed
 * field; one bad field rejects the whole line, and seatRecords goes on with the next. The records
 * can then be grouped by try, so that nameEntrants looks up one try's seats and matches them to
 * the summary by power. Writing and parsing share the field order and the table of end texts,
 * which have to change together.
 */
#include "runner/records/seatsfile.h"

#include "runner/records/recordedgames.h"
#include "runner/records/standingsfile.h"
#include "runner/tournament/gamescore.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

constexpr int kFields = 15;

// Used in both directions, by format and by readEnd, so a text changed here also makes lines
// already written with the old text unreadable.
constexpr std::array<std::pair<SeatTryEnd, const char *>, 4> kEnds{{
    {SeatTryEnd::Summary, "Summary"},
    {SeatTryEnd::TimedOut, "Timed Out"},
    {SeatTryEnd::Failed, "Failed"},
    {SeatTryEnd::LaunchFailed, "Launch Failed"},
}};

QByteArray yesNo(bool value)
{
    return value ? "Yes" : "No";
}

std::optional<bool> readYesNo(const QByteArray &field)
{
    if (field == "Yes")
        return true;
    if (field == "No")
        return false;
    return std::nullopt;
}

// A whole number of at least minimum; empty for anything else.
std::optional<qint64> readNumber(const QByteArray &field, qint64 minimum = 0)
{
    bool ok = false;
    const qint64 value = field.toLongLong(&ok);
    // toLongLong accepts a leading plus, which QByteArray::number never writes, so the sign is
    // refused separately.
    if (!ok || value < minimum || field.startsWith('+'))
        return std::nullopt;
    return value;
}

QByteArray orderTimes(const QList<qint64> &times)
{
    QList<QByteArray> fields;
    for (const qint64 ms : times)
        fields.append(QByteArray::number(ms));
    return fields.join(' ');
}

std::optional<QList<qint64>> readOrderTimes(const QByteArray &field)
{
    QList<qint64> times;
    // Splitting an empty field would give one empty word, which readNumber refuses. A seat with no
    // order times is valid and gives an empty list.
    if (field.isEmpty())
        return times;
    for (const QByteArray &word : field.split(' ')) {
        const std::optional<qint64> ms = readNumber(word);
        if (!ms)
            return std::nullopt;
        times.append(*ms);
    }
    return times;
}

bool readEnd(const QByteArray &field, SeatTryEnd *end)
{
    for (const auto &[value, text] : kEnds)
        if (field == text) {
            *end = value;
            return true;
        }
    return false;
}

// Returns whether the field is acceptable, not whether a power was found: an empty field succeeds
// and leaves *power untouched, while an unknown abbreviation fails.
bool readPower(const QByteArray &field, std::optional<int> *power)
{
    if (field.isEmpty())
        return true;
    for (int candidate = 1; candidate <= kPowers; ++candidate)
        if (field == powerAbbreviation(candidate)) {
            *power = candidate;
            return true;
        }
    return false;
}

} // namespace

QByteArray seatsHeader()
{
    return "Round,Game,Try,Seat,Bot,Relayed,Power,Name,Version,End,Exited,Owed Orders,Order Milliseconds,"
           "Processor Seconds,Memory KB\r\n";
}

QByteArray format(const SeatRecord &record)
{
    QByteArray end;
    for (const auto &[value, text] : kEnds)
        if (value == record.end)
            end = text;
    // The order must match seatsHeader and the indexes in parseSeatRecord, and the count must
    // equal kFields. Processor seconds are rounded to three decimals, so 1.23456 is written as
    // 1.235 and a record read back need not equal the one that was written.
    const QList<QByteArray> fields = {
        QByteArray::number(record.round),
        QByteArray::number(record.game),
        QByteArray::number(record.attempt),
        QByteArray::number(record.seat),
        csvField(record.bot),
        yesNo(record.relayed),
        // Empty when the power is not known, or not one of the seven.
        record.power ? powerAbbreviation(*record.power) : QByteArray(),
        csvField(record.name),
        csvField(record.version),
        end,
        yesNo(record.exited),
        yesNo(record.owedOrders),
        orderTimes(record.orderMs),
        record.processorSeconds ? QByteArray::number(*record.processorSeconds, 'f', 3) : QByteArray(),
        record.memoryKb ? QByteArray::number(*record.memoryKb) : QByteArray(),
    };
    return fields.join(',') + "\r\n";
}

std::optional<SeatRecord> parseSeatRecord(QByteArrayView line)
{
    const std::optional<QList<QByteArray>> fields = csvFields(line);
    // The count is checked first because the fixed indexes up to f[14] below rely on it.
    if (!fields || fields->size() != kFields)
        return std::nullopt;
    const QList<QByteArray> &f = *fields;
    SeatRecord record;
    const std::optional<qint64> round = readNumber(f[0], 1);
    const std::optional<qint64> game = readNumber(f[1], 1);
    const std::optional<qint64> attempt = readNumber(f[2], 1);
    const std::optional<qint64> seat = readNumber(f[3], 1);
    const std::optional<bool> relayed = readYesNo(f[5]);
    const std::optional<bool> exited = readYesNo(f[10]);
    const std::optional<bool> owed = readYesNo(f[11]);
    const std::optional<QList<qint64>> times = readOrderTimes(f[12]);
    // readPower and readEnd write straight into the record while the condition is evaluated. That
    // does no harm on failure, as the half-filled record is then dropped.
    if (!round || !game || !attempt || !seat || *seat > 7 || !relayed || !exited || !owed || !times ||
        !readPower(f[6], &record.power) || !readEnd(f[9], &record.end))
        return std::nullopt;
    record.round = static_cast<int>(*round);
    record.game = static_cast<int>(*game);
    record.attempt = static_cast<int>(*attempt);
    record.seat = static_cast<int>(*seat);
    record.bot = f[4];
    record.relayed = *relayed;
    record.name = f[7];
    record.version = f[8];
    record.exited = *exited;
    record.owedOrders = *owed;
    record.orderMs = *times;
    // An empty field leaves the figure unset, which differs from a known 0.000. Text that is no
    // number, or a negative one, rejects the whole line instead of passing for unknown.
    if (!f[13].isEmpty()) {
        bool ok = false;
        const double seconds = f[13].toDouble(&ok);
        if (!ok || seconds < 0)
            return std::nullopt;
        record.processorSeconds = seconds;
    }
    if (!f[14].isEmpty()) {
        record.memoryKb = readNumber(f[14]);
        if (!record.memoryKb)
            return std::nullopt;
    }
    return record;
}

QList<SeatRecord> seatRecords(const QByteArray &text)
{
    QList<SeatRecord> records;
    for (const QByteArray &line : wholeLines(text))
        if (const std::optional<SeatRecord> record = parseSeatRecord(line))
            records.append(*record);
    return records;
}

QList<SeatRecord> seatRecordsOfFolder(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("seats.txt")));
    // A file that cannot be opened gives the same empty list as one without records, so callers
    // cannot tell the two apart.
    return file.open(QIODevice::ReadOnly) ? seatRecords(file.readAll()) : QList<SeatRecord>();
}

void nameEntrants(GameSummary &summary, const QList<SeatRecord> &seats)
{
    for (PowerResult &result : summary.powers)
        for (const SeatRecord &seat : seats)
            if (seat.relayed && seat.power == result.power) {
                result.bot = seat.bot;
                break;
            }
}

SeatsByTry seatsByTry(const QList<SeatRecord> &seats)
{
    SeatsByTry grouped;
    // Appending keeps the seats of a try in the order of the input, on which the first match in
    // nameEntrants depends.
    for (const SeatRecord &seat : seats)
        grouped[{seat.round, seat.game, seat.attempt}].append(seat);
    return grouped;
}

void nameEntrants(GameSummary &summary, const SeatsByTry &seats, int round, int game, int attempt)
{
    // A try without records, such as one missing from seats.txt, leaves the summary as it is.
    if (const auto found = seats.find({round, game, attempt}); found != seats.end())
        nameEntrants(summary, found->second);
}
