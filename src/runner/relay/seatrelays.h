#pragma once

#include "runner/process/gameplace.h"
#include "runner/relay/attribution.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class SeatRelay;

// The relays of one game try, one for each seat whose bot is given the game's port through
// "{port}" in its command line or directory; a bot with a fixed port reaches the server as
// before. Seats are 1 to 7 in line-up order.
class SeatRelays : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeats = 7;

    explicit SeatRelays(QObject *parent = nullptr);
    ~SeatRelays() override;

    // Off: every bot goes to the server directly.
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The place the seat's bot is given: its relay's port on 127.0.0.1 when it is relayed,
    // else the server's own. Empty with the reason when a relay cannot listen.
    std::optional<GamePlace> open(int seat, const QString &bot, const QString &commandLine,
                                  const QString &directory, const GamePlace &server, QString *error);

    bool relayed(int seat) const;
    const SeatRelay *relay(int seat) const;
    // "ITA (seat 4, bot "DumbBot")" once the relay knows the power, else "seat 4 (bot "DumbBot")".
    QString nameOf(int seat) const;
    // Every seat as it stands, for attributeStall; exited says which bots' processes are gone.
    QList<SeatState> states(const std::array<bool, kSeats> &exited) const;
    // Every relay takes in what has already arrived (SeatRelay::readWaiting).
    void readWaiting();
    // Stops listening and closes every connection.
    void close();

Q_SIGNALS:
    // A connection of the seat's bot ended while the relay was open; byBot: the bot closed it.
    void connectionEnded(int seat, bool byBot);

private:
    struct Seat
    {
        QString bot;
        std::unique_ptr<SeatRelay> relay;
    };
    const Seat &at(int seat) const { return m_seats.at(static_cast<size_t>(seat - 1)); }
    Seat &at(int seat) { return m_seats.at(static_cast<size_t>(seat - 1)); }

    bool m_enabled = true;
    std::array<Seat, kSeats> m_seats;
};
