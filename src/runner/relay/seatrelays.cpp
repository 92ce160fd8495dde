/*
 * Keeps the seven seats of a game and decides for each whether its bot gets a relay or the
 * server's own address. open() fills a seat, after which the queries read its relay, if it has
 * one. close() keeps the relays and their facts but marks links it cuts as disconnected, so
 * states() meant for attributeStall() must be taken before it.
 */
#include "runner/relay/seatrelays.h"

#include "runner/relay/seatrelay.h"

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

} // namespace

SeatRelays::SeatRelays(QObject *parent) : QObject(parent)
{}

// Defined here because the header only declares SeatRelay, and unique_ptr needs the full type to
// delete it.
SeatRelays::~SeatRelays() = default;

std::optional<GamePlace> SeatRelays::open(int seat, const QString &bot, const QString &commandLine,
                                          const QString &directory, const GamePlace &server, QString *error)
{
    Seat &entry = at(seat);
    entry.bot = bot;
    entry.relay.reset();
    if (!m_enabled || !(namesThePort(commandLine) || namesThePort(directory)))
        return server;
    auto relay = std::make_unique<SeatRelay>();
    if (!relay->listen(server.host, static_cast<quint16>(server.port.trimmed().toUInt()), error))
        return std::nullopt;
    connect(relay.get(), &SeatRelay::linkEnded, this, [this, seat](Direction closedBy) {
        Q_EMIT connectionEnded(seat, closedBy == Direction::FromBot);
    });
    const GamePlace place{kLoopback, QString::number(relay->port())};
    // Stored only once it listens, so a failed open() leaves the seat without a relay.
    entry.relay = std::move(relay);
    return place;
}

bool SeatRelays::relayed(int seat) const
{
    // The range test must come first, since at() throws for a seat outside 1 to 7.
    return seat >= 1 && seat <= kSeats && at(seat).relay;
}

const SeatRelay *SeatRelays::relay(int seat) const
{
    return relayed(seat) ? at(seat).relay.get() : nullptr;
}

QString SeatRelays::nameOf(int seat) const
{
    const SeatRelay *seatRelay = relay(seat);
    return seatName(seat, at(seat).bot, seatRelay ? seatRelay->facts().power : std::nullopt);
}

QList<SeatState> SeatRelays::states(const std::array<bool, kSeats> &exited) const
{
    QList<SeatState> seats;
    for (int seat = 1; seat <= kSeats; ++seat) {
        SeatState state{seat, at(seat).bot, relayed(seat), {}, 0, exited.at(static_cast<size_t>(seat - 1))};
        if (const SeatRelay *seatRelay = relay(seat)) {
            state.facts = seatRelay->facts();
            state.pendingForBot = seatRelay->pendingForBot();
        }
        seats.append(state);
    }
    return seats;
}

void SeatRelays::readWaiting()
{
    for (Seat &seat : m_seats)
        if (seat.relay)
            seat.relay->readWaiting();
}

void SeatRelays::close()
{
    for (Seat &seat : m_seats)
        if (seat.relay) {
            // Its facts stay readable; only the connections go.
            disconnect(seat.relay.get(), nullptr, this, nullptr);
            seat.relay->close();
        }
}
