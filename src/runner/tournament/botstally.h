#pragma once

#include "runner/records/seatsfile.h"
#include "runner/tournament/botstable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <tuple>

// Sums seats.txt's records into one row per configured bot. Order times are kept as a count per
// millisecond, so the median stays exact while the memory grows with the spread of the times
// rather than with the number of turns played.
class BotsTally
{
public:
    // The configured bots, in their order: each has a row, played or not.
    void setBots(const QStringList &bots);
    void add(const SeatRecord &record);
    void clear();

    BotsTable table() const;

private:
    using TryKey = std::tuple<int, int, int>;
    struct Tally
    {
        BotRow row;
        std::map<qint64, qint64> orderTimes; // milliseconds -> turns
        qint64 orderCount = 0;
        double processorSeconds = 0;
        int measuredSeats = 0;
        TryKey lastExit{};
        TryKey lastTimeOut{};
    };
    Tally &tallyOf(const QString &bot);
    static BotRow rowOf(const Tally &tally);

    QStringList m_order;
    std::map<QString, Tally> m_tallies;
};
