#pragma once

#include "runner/relay/seatmessages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Which way bytes go through a seat's relay.
enum class Direction
{
    FromBot,
    FromServer
};

// What the relay has learnt about one seat from the messages both ways. Times are milliseconds
// on the relay's clock.
struct SeatFacts
{
    std::optional<quint8> power;  // from the server's HLO
    std::optional<SentName> sent; // the bot's NME
    qint64 namedAtMs = -1;
    int connections = 0; // accepted from the bot, over the game
    int openLinks = 0;
    // A connection ended after the bot had one: by the bot, or by the server.
    bool disconnected = false;
    // The turn of the latest NOW, "Fall 1903"; empty before the first.
    QString turn;
    qint64 turnStartedMs = -1;
    // The latest turn asks this seat's power for orders (units to move, to retreat, or builds
    // and removals), it sent a SUB since, and the server's last MIS after that still misses some.
    bool ordersDue = false;
    bool ordersSent = false;
    bool ordersMissing = false;
    // From each turn's NOW to the first SUB after it.
    QList<qint64> orderDelaysMs;
    int missingNotices = 0; // MIS naming something
    int civilDisorders = 0; // CCD naming this seat's power
};

// The turn is waiting for this seat: orders are due and not all of them are in.
bool awaitsOrders(const SeatFacts &facts);

// Keeps a seat's facts up to date, one whole message at a time.
class SeatLedger
{
public:
    void take(Direction direction, const QByteArray &message, qint64 atMs);
    void linkOpened();
    void linkClosed();
    const SeatFacts &facts() const { return m_facts; }

private:
    void onTurn(const QByteArray &message, qint64 atMs);
    void onSubmission(qint64 atMs);
    void onMissing(const QByteArray &message);

    SeatFacts m_facts;
    // Centres per power from the latest SCO, which a Winter's builds and removals follow.
    std::optional<std::array<int, 7>> m_centres;
};
