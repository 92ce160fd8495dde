/*
 * Accepts connections as they arrive and makes the newest the current peer, which sending and
 * closing then act on. Without a peer both do nothing.
 */
#include "support/daidepeer.h"

#include "support/practicetools.h"

DaidePeer::DaidePeer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &DaidePeer::onNewConnection);
}

bool DaidePeer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void DaidePeer::send(const QByteArray &bytes)
{
    if (m_peer) {
        m_peer->write(bytes);
        m_peer->flush();
    }
}

void DaidePeer::closeConnection()
{
    if (m_peer)
        m_peer->disconnectFromHost();
}

quint16 DaidePeer::freePort()
{
    return freeLoopbackPort();
}

void DaidePeer::onNewConnection()
{
    while (QTcpSocket *next = m_server.nextPendingConnection()) {
        // Deletion waits for the event loop, so the replaced socket may still signal; the check in
        // the handler keeps its late bytes out of the new connection's record.
        if (m_peer)
            m_peer->deleteLater();
        m_peer = next;
        m_received.clear();
        ++m_connections;
        connect(next, &QTcpSocket::readyRead, this, [this, next] {
            if (next == m_peer)
                m_received += next->readAll();
        });
    }
}
