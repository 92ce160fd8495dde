#pragma once

#include "runner/relay/seatledger.h"

#include <QList>
#include <QString>

#include <optional>

// One seat as the watchdog finds it when it runs out.
struct SeatState
{
    int seat = 0; // 1 to 7, in line-up order
    QString bot;  // the configured bot's name
    bool relayed = false;
    SeatFacts facts;
    qint64 pendingForBot = 0;
    bool exited = false;
};

// "ITA (seat 4, bot "DumbBot")" once the seat's power is known, else "seat 4 (bot "DumbBot")".
QString seatName(int seat, const QString &bot, const std::optional<quint8> &power);

// Who held the game up, as far as the relays can tell, for the problems file and the status bar.
struct Stall
{
    // "no orders from ITA (seat 4, bot "DumbBot"), TUR (seat 7, bot "RandBot")"
    QString text;
    QString brief;
};

// The seats whose bots held the turn up: gone (exited or disconnected), not reading what the
// server sent, or owing orders. With every seat relayed and none of those, the server is the
// one that stalled. Empty when the relays cannot tell: a seat without a relay owes nothing that
// anyone saw, so nobody is blamed.
std::optional<Stall> attributeStall(const QList<SeatState> &seats);
