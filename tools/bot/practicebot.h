#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include "common/wire.h"

struct BotOptions
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 16713;
    QByteArray name = "PracticeBot";
    QByteArray version = "1.0";
    int connectTimeoutMs = 5000;
    bool linger = false;
    bool spin = false;
    bool crashAfterJoin = false;
    bool neverConnect = false;
    // Turns (NOW messages) whose orders it sends; negative: every one.
    int orderTurns = -1;
    // Exits with 1 on this turn; negative: never.
    int exitOnTurn = -1;
    // The first connection is closed right after the representation, then it connects again.
    bool connectTwice = false;
    // Sends IM but never its name.
    bool nameless = false;
    // Try the connection once, as real bots do, instead of retrying while the server starts.
    bool giveUp = false;
    bool verbose = false;
};

// A DAIDE client that joins a game by name and then only listens, until the server
// closes the connection. It plays no orders: for a tournament director a bot is a
// process that joins, stays and leaves, and that is all this one does.
class PracticeBot : public QObject
{
    Q_OBJECT

public:
    explicit PracticeBot(const BotOptions &options, QObject *parent = nullptr);

    void start();

private:
    void tryConnect();
    void onConnected();
    void onError(QAbstractSocket::SocketError error);
    void onReadyRead();
    void onDisconnected();
    void handle(const QByteArray &message);
    void onTurn(const wire::Tokens &tokens);
    void spinOnce();
    void note(const QString &text) const;

    BotOptions m_options;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QElapsedTimer m_sinceStart;
    bool m_connected = false;
    bool m_reconnecting = false;
    int m_power = -1;
    int m_turns = 0;
};
