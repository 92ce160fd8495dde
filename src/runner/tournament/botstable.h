#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// What one configured bot did over the tournament's tries, as bots.txt and the Bots page show
// it. Figures only a seat's relay can know (its powers, its order times, a time-out waiting for
// its orders) are empty for a bot that never played behind one; figures read from /proc are
// empty when it could not be read.
struct BotRow
{
    QString bot; // the configured name
    int seats = 0;
    // Seats whose power the relay saw, per power AUS to TUR.
    std::array<int, 7> powers{};
    int summaries = 0;    // seats in tries that reached the game's summary
    int exits = 0;        // tries without a summary in which its process had exited
    int relayedSeats = 0; // seats played behind a relay
    int orderTimeOuts = 0;
    // From a turn's start to its orders, over every turn it ordered in.
    std::optional<qint64> medianOrderMs;
    std::optional<qint64> slowestOrderMs;
    std::optional<double> processorSecondsPerGame;
    std::optional<qint64> mostMemoryKb;

    bool relayed() const { return relayedSeats > 0; }
};

// Every configured bot, in the configured order, then any bot the records name that the
// configuration no longer has.
struct BotsTable
{
    QList<BotRow> rows;
};
