#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The server end of an observer connection, on 127.0.0.1 and a port the system chooses: it keeps every
// byte the observer sends and writes whatever a test hands it. A new connection replaces the last.
class DaidePeer : public QObject
{
    Q_OBJECT

public:
    explicit DaidePeer(QObject *parent = nullptr);

    // Listens on the given port, or on a free one for 0.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }

    bool connected() const { return m_peer && m_peer->state() == QAbstractSocket::ConnectedState; }
    int connections() const { return m_connections; }

    // Bytes the observer sent on the current connection.
    QByteArray received() const { return m_received; }

    // One write on the current connection.
    void send(const QByteArray &bytes);
    // Closes the current connection once everything sent has been written, as a server that exits does.
    void closeConnection();

    // A port nothing listens on right now, for a server that starts late.
    static quint16 freePort();

private:
    void onNewConnection();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_peer;
    QByteArray m_received;
    int m_connections = 0;
};
