/*
 * Turns a snapshot of the seats into a sentence, and a shorter form of it, saying who held a turn
 * up. attributeStall() puts a relayed seat into at most one of three groups and passes over the
 * rest, then listed() and powers() write out each group that has members. The groups hold pointers
 * into the caller's list, so they are good only during the call.
 */
#include "runner/relay/attribution.h"

#include <QStringList>

namespace {

constexpr int kSeats = 7;

// A lost connection is not enough by itself: with two links opened and one closed, disconnected is
// true but openLinks is 1, so the seat still counts as present.
bool gone(const SeatState &seat)
{
    return seat.exited || (seat.facts.disconnected && seat.facts.openLinks == 0);
}

QString nameOf(const SeatState &seat)
{
    return seatName(seat.seat, seat.bot, seat.facts.power);
}

QString powers(const QList<const SeatState *> &seats)
{
    QStringList names;
    for (const SeatState *seat : seats)
        names.append(seat->facts.power ? QString::fromLatin1(powerAbbreviation(*seat->facts.power))
                                       : QStringLiteral("seat %1").arg(seat->seat));
    return names.join(QStringLiteral(", "));
}

QString listed(const QList<const SeatState *> &seats)
{
    QStringList names;
    for (const SeatState *seat : seats)
        names.append(nameOf(*seat));
    return names.join(QStringLiteral(", "));
}

} // namespace

// The bot's name goes in last, because a later arg() would replace a marker such as %1 inside it.
QString seatName(int seat, const QString &bot, const std::optional<quint8> &power)
{
    if (!power)
        return QStringLiteral("seat %1 (bot \"%2\")").arg(seat).arg(bot);
    return QStringLiteral("%1 (seat %2, bot \"%3\")")
        .arg(QString::fromLatin1(powerAbbreviation(*power)))
        .arg(seat)
        .arg(bot);
}

std::optional<Stall> attributeStall(const QList<SeatState> &seats)
{
    QList<const SeatState *> left;
    QList<const SeatState *> deaf;
    QList<const SeatState *> owing;
    int relayed = 0;
    for (const SeatState &seat : seats) {
        if (!seat.relayed)
            continue;
        ++relayed;
        // The first match wins: a bot that exited with orders due and bytes pending is listed as
        // gone and nowhere else.
        if (gone(seat))
            left.append(&seat);
        else if (seat.pendingForBot > 0)
            deaf.append(&seat);
        else if (awaitsOrders(seat.facts))
            owing.append(&seat);
    }
    QStringList parts;
    QStringList briefs;
    if (!owing.isEmpty()) {
        parts.append(QStringLiteral("no orders from ") + listed(owing));
        briefs.append(QStringLiteral("No Orders From ") + powers(owing));
    }
    if (!deaf.isEmpty()) {
        parts.append(QStringLiteral("not reading what the server sends: ") + listed(deaf));
        briefs.append(QStringLiteral("Not Reading: ") + powers(deaf));
    }
    if (!left.isEmpty()) {
        parts.append(QStringLiteral("gone from the game: ") + listed(left));
        briefs.append(QStringLiteral("Gone: ") + powers(left));
    }
    if (!parts.isEmpty())
        return Stall{parts.join(QStringLiteral("; ")), briefs.join(QStringLiteral("; "))};
    if (relayed == kSeats)
        return Stall{QStringLiteral("nobody was missing orders: the server stalled"),
                     QStringLiteral("Server Stalled")};
    return std::nullopt;
}
