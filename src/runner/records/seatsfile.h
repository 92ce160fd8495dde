#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <tuple>

// How a try ended, as seats.txt records it for each of its seats.
enum class SeatTryEnd
{
    Summary,
    TimedOut,
    Failed,
    LaunchFailed
};

// One seat of one game try, as seats.txt keeps it: which configured bot sat there, what its
// relay learnt (the power, the name and version the bot sent, its order times) and what /proc
// showed of its process group at the try's end. It is what bots.txt and the standings' entrants
// are made from again when a tournament is resumed or its report written anew.
struct SeatRecord
{
    int round = 0;
    int game = 0;
    int attempt = 0;
    int seat = 0;   // 1 to 7, in line-up order
    QByteArray bot; // the configured name
    bool relayed = false;
    std::optional<int> power; // 1 (AUS) to 7 (TUR), from the server's HLO
    QByteArray name;          // the bot's NME, empty when none was seen
    QByteArray version;
    SeatTryEnd end = SeatTryEnd::Summary;
    bool exited = false;     // its process had ended before the try did
    bool owedOrders = false; // the watchdog ran out while the turn waited for its orders
    QList<qint64> orderMs;   // from each turn's start to its orders
    std::optional<double> processorSeconds;
    std::optional<qint64> memoryKb;

    bool operator==(const SeatRecord &) const = default;
};

// The first line of seats.txt, with its CR LF:
// Round,Game,Try,Seat,Bot,Relayed,Power,Name,Version,End,Exited,Owed Orders,Order Milliseconds,
// Processor Seconds,Memory KB
QByteArray seatsHeader();

// One line with its CR LF. Order Milliseconds holds the times separated by blanks; a figure not
// known is an empty field.
QByteArray format(const SeatRecord &record);
// A line without its line end; empty when it is not one that format() gives.
std::optional<SeatRecord> parseSeatRecord(QByteArrayView line);

// Every whole line of seats.txt that is a seat record, in the order of the file; the header, a
// line cut short at the end and any other line are passed over.
QList<SeatRecord> seatRecords(const QByteArray &text);
// The records of the folder's seats.txt; none when it has none.
QList<SeatRecord> seatRecordsOfFolder(const QString &folder);

// Gives each power of the summary the configured bot of the seat whose relay saw the server give
// it that power; the records are the seats of the summary's own try. Powers no relay saw keep
// an empty bot, and are the entrant their name and version make, as without a relay.
void nameEntrants(GameSummary &summary, const QList<SeatRecord> &seats);

// The records grouped by their try: round, game, try.
using SeatsByTry = std::map<std::tuple<int, int, int>, QList<SeatRecord>>;
SeatsByTry seatsByTry(const QList<SeatRecord> &seats);
// Names the entrants of the summary of one try, as nameEntrants does, from the records of every try.
void nameEntrants(GameSummary &summary, const SeatsByTry &seats, int round, int game, int attempt);
