#pragma once

#include "runner/relay/seatledger.h"

#include "daide/receivebuffer.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <map>

class RelayLink;

// The relay of one seat: it listens on a free port of 127.0.0.1, where the seat's bot is sent
// instead of the server, and passes each of the bot's connections on to the server as a link of
// its own, so a bot that connects twice is served twice. On the side it reads both directions
// as DAIDE messages into the seat's ledger.
class SeatRelay : public QObject
{
    Q_OBJECT
public:
    explicit SeatRelay(QObject *parent = nullptr);
    ~SeatRelay() override;

    // Listens for the bot; its connections go on to the server at serverHost:serverPort.
    bool listen(const QString &serverHost, quint16 serverPort, QString *error);
    quint16 port() const { return m_listener.serverPort(); }

    const SeatFacts &facts() const { return m_ledger.facts(); }
    // Milliseconds since listen(), the clock of the facts.
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // Bytes from the server that the bot has not taken: a bot that stops reading leaves them.
    qint64 pendingForBot() const;
    // Takes in what has already arrived on the seat's connections: under load the game's summary
    // may reach the observer before the relay's own turn to read the server's greeting.
    void readWaiting();
    // Stops listening and closes every link at once.
    void close();

Q_SIGNALS:
    // The bot sent its name and version.
    void named(const SentName &sent);
    // One of the bot's connections has ended, closed first by the bot or by the server.
    void linkEnded(Direction closedBy);
    // A connection of the bot could not be passed on.
    void serverUnreachable(const QString &reason);

private:
    struct Framing
    {
        ReceiveBuffer fromBot;
        ReceiveBuffer fromServer;
    };

    void onNewConnection();
    void onForwarded(RelayLink *link, Direction from, const QByteArray &bytes);
    void onLinkFinished(RelayLink *link, Direction closedBy);

    QTcpServer m_listener;
    QString m_serverHost;
    quint16 m_serverPort = 0;
    QElapsedTimer m_clock;
    SeatLedger m_ledger;
    std::map<RelayLink *, Framing> m_links;
};
