#pragma once

#include "gameplan.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

struct ServerOptions
{
    QHostAddress address{QHostAddress::Any};
    quint16 port = 16713;
    int players = 7;
    int paceMs = 20;
    // A server written in a scripting language takes about this long before it listens.
    int listenDelayMs = 500;
    // Send MAP to every client that joins and the game only to those that accepted it; without,
    // every client that joined gets the game and no MAP is sent.
    bool requireMap = true;
    // Real servers take a moment between the last player joining and the first turn; an
    // observer connecting at the same time as the players is in by then.
    int startDelayMs = 100;
    bool neverListen = false;
    bool neverStart = false;
    // Once the observer is in, send it representation messages without end and read nothing.
    bool floodObserver = false;
    // Answer every OBS with REJ ( OBS ), as a server with observers switched off does.
    bool refuseObservers = false;
    int stallAfter = -1; // turns sent before falling silent; negative: never
    int crashAfter = -1; // turns sent before dying; negative: never
    bool fragment = false;
    bool coalesce = false;
    bool closeBeforeSummary = false;
    bool linger = false;
    // After each Spring and Fall NOW, wait until every seated player with units has sent SUB
    // (or has gone) before going on, as a server without deadlines does.
    bool awaitOrders = false;
    int exitDelayMs = 0;
    // The chance in percent that a game gets one of the faults above, drawn from the seed and
    // the names seated, so that the same line-up meets the same fault in every run.
    int faultPercent = 0;
    bool verbose = false;
    GameSettings game;
};

// A DAIDE server that seats players and observers and then plays out a planned game to
// all of them. The misbehaviours an operator meets in real servers are switched on by
// the options; by default it ends the game, closes every connection and quits with 0.
class PracticeServer : public QObject
{
    Q_OBJECT

public:
    explicit PracticeServer(const ServerOptions &options, QObject *parent = nullptr);

    void start();

private:
    struct Client
    {
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
        bool joined = false; // accepted as a player or observer
        bool mapAccepted = false;
        bool watching = false; // receives the game, from a message boundary on
        int seat = -1;
    };

    // One write to every watcher; with fragments or coalescing, writes and messages differ.
    struct Write
    {
        QByteArray bytes;
        int delayMs = 0;
        bool startsMessage = true;
        int turnsAfter = 0;
        quint8 ordersFrom = 0;
    };

    void listenNow();
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onDisconnected(QTcpSocket *socket);
    void handle(Client &client, const QByteArray &message);
    void handleName(Client &client, const wire::Tokens &tokens);
    void handleAcceptance(Client &client, const wire::Tokens &tokens);
    void handleOrders(const Client &client);
    // Goes on once no seated player that is still connected owes orders.
    void goOnWhenOrdered();
    void sendMap(Client &client);
    void flood(QTcpSocket *socket);
    bool followsGame(const Client &client) const;
    void startGame();
    void drawFault();
    void sendHello(Client &client);
    void scheduleNext();
    void sendNext();
    void finish();
    void quitWhenClosed();
    void send(Client &client, const QByteArray &bytes);
    void note(const QString &text) const;
    Client *find(QTcpSocket *socket);

    // Not const: a drawn fault is switched on when the game starts.
    ServerOptions m_options;
    QTcpServer m_server;
    QList<Client> m_clients;
    std::array<Seat, wire::kPowers> m_seats;
    int m_seated = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_quitting = false;
    QList<Write> m_writes;
    qsizetype m_next = 0;
    int m_turnsSent = 0;
    // Seats whose orders the current turn waits for, one bit each.
    quint8 m_owing = 0;
    bool m_waitingForOrders = false;
};
