#pragma once

#include "daide/receivebuffer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

// The observer's side of one game server connection at a time, over a socket its owner keeps. It
// introduces itself with the IM, answers every RM with OBS and every MAP with its acceptance, cuts the byte
// stream into messages and reports the four that the tournament follows and a refusal of its OBS. Every
// message received and sent is also handed on whole, for the game's record.
//
// The signals are delivered directly, so a handler runs before the next message is looked at. Handlers
// may process events, and may Close() and Connect() again for the next game from inside a signal.
class Observer : public QObject
{
    Q_OBJECT

public:
    explicit Observer(QTcpSocket &socket, QObject *parent = nullptr);

    // Starts connecting and returns at once; the socket is expected to be closed. A server just started
    // may not listen yet, so a refused or failed attempt is tried again, 10 ms later at first and
    // twice as long after each failure up to 200 ms, until the connection is made or Close() is
    // called. A port that is not a number 1 to 65535 never connects.
    void Connect(const QString &host, const QString &port);

    // Ends the connection or the attempts at one, and forgets the bytes received on it. Harmless when
    // nothing is connected.
    void Close();

    // Fills in the body length and hands the whole message to the socket in one write. A server that
    // reads nothing would make every message it answers wait in memory: once more than
    // MostUnsentBytes would wait unsent, the connection is given up instead (sendingStalled) and
    // SendBytes returns false.
    bool SendBytes(const QByteArray &message);

    static constexpr qint64 MostUnsentBytes = 64 * 1024;

    // Why the last attempt at a connection failed ("Connection refused"); empty once connected.
    QString lastConnectError() const { return m_lastConnectError; }

    // Takes in and dispatches at once whatever the connection has delivered and nobody has read yet,
    // as before judging a server that has exited. Does nothing inside a handler: the dispatch loop
    // running then reads it all anyway.
    void readWaiting();

    // Bytes received that do not yet form a whole message.
    qsizetype pendingBytes() const { return m_buffer.size(); }

Q_SIGNALS:
    void representationReceived();
    void turnReportReceived(const QByteArray &message);
    void centreReportReceived(const QByteArray &message);
    void orderResultReceived(const QByteArray &message);
    void summaryReceived(const QByteArray &message);
    // The server answered the OBS with REJ ( OBS ): it takes no observers.
    void observerRefused();
    // Every whole message from the server, before it is acted on, and every message sent, with its
    // length filled in.
    void messageReceived(const QByteArray &message);
    void messageSent(const QByteArray &message);
    // The server ended a connection that was made; never for Close().
    void connectionLost(const QString &reason);
    // The observer gave up a connection whose server does not read what it is sent; the connection
    // is closed when this comes.
    void sendingStalled(const QString &reason);

private:
    void attempt();
    void onConnected();
    void onFailed();
    void onLost();
    void onReadyRead();
    void dispatch(const QByteArray &message);

    QTcpSocket &m_socket;
    ReceiveBuffer m_buffer;
    QTimer m_retry;
    // The wait before the next attempt.
    int m_retryMs = 0;
    QString m_host;
    quint16 m_port = 0;
    bool m_connecting = false;
    bool m_connected = false;
    QString m_lastConnectError;
    // Counts the connections given up; a dispatch loop that sees it change stops reading.
    quint64 m_generation = 0;
    bool m_reading = false;
};
