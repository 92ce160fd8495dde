#include "runner/relay/relaylink.h"

namespace {

// Read at most this much at a time, and hold no more than this in a socket's read buffer: the
// rest stays in the system's buffers, where it holds the sender back.
constexpr qint64 kChunk = 256 * 1024;
// Stop reading a side while this much waits to be written to the other.
constexpr qint64 kHighWater = 1024 * 1024;

Direction other(Direction side)
{
    return side == Direction::FromBot ? Direction::FromServer : Direction::FromBot;
}

void tune(QTcpSocket &socket)
{
    // Every message is passed on as it comes: waiting to fill a segment would delay it.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setReadBufferSize(kChunk);
}

} // namespace

RelayLink::RelayLink(QTcpSocket *bot, const QString &serverHost, quint16 serverPort, QObject *parent)
    : QObject(parent), m_bot(bot)
{
    m_bot->setParent(this);
    tune(*m_bot);
    connect(m_bot, &QTcpSocket::readyRead, this, [this] { forward(Direction::FromBot); });
    connect(&m_server, &QTcpSocket::readyRead, this, [this] { forward(Direction::FromServer); });
    // A side that takes what was waiting lets the other side be read again.
    connect(m_bot, &QTcpSocket::bytesWritten, this, [this] { forward(Direction::FromServer); });
    connect(&m_server, &QTcpSocket::bytesWritten, this, [this] { forward(Direction::FromBot); });
    connect(m_bot, &QTcpSocket::disconnected, this, [this] { onClosed(Direction::FromBot); });
    connect(&m_server, &QTcpSocket::disconnected, this, [this] { onClosed(Direction::FromServer); });
    connect(&m_server, &QTcpSocket::errorOccurred, this, &RelayLink::onServerError);
    connect(&m_server, &QTcpSocket::connected, this, [this] {
        tune(m_server);
        m_serverIn = true;
        forward(Direction::FromBot);
    });
    m_server.connectToHost(serverHost, serverPort);
}

QTcpSocket &RelayLink::socketOf(Direction side)
{
    return side == Direction::FromBot ? *m_bot : m_server;
}

qint64 RelayLink::pendingTowards(Direction towards) const
{
    return towards == Direction::FromBot ? m_bot->bytesToWrite() : m_server.bytesToWrite();
}

void RelayLink::readWaiting()
{
    // Each read that finds bytes hands them to forward() before it returns.
    for (const Direction side : {Direction::FromServer, Direction::FromBot})
        if (!m_finished && socketOf(side).state() == QAbstractSocket::ConnectedState)
            socketOf(side).waitForReadyRead(0);
}

void RelayLink::forward(Direction from)
{
    if (!m_serverIn || m_finished)
        return;
    QTcpSocket &source = socketOf(from);
    QTcpSocket &target = socketOf(other(from));
    if (target.state() != QAbstractSocket::ConnectedState) {
        // Nobody is left to take these bytes, as with a connection closed on its sender.
        source.readAll();
        return;
    }
    // A flush may report its bytes written at once, which asks for this again: the loop below
    // takes whatever that would have, so the bytes are reported in the order they went.
    bool &busy = m_forwarding.at(from == Direction::FromBot ? 0 : 1);
    if (busy)
        return;
    busy = true;
    // After a close everything left goes, since nothing more will come to hold it back.
    while (source.bytesAvailable() > 0 && (m_closing || target.bytesToWrite() < kHighWater)) {
        const QByteArray bytes = source.read(kChunk);
        target.write(bytes);
        target.flush();
        Q_EMIT forwarded(from, bytes);
    }
    busy = false;
}

void RelayLink::onClosed(Direction side)
{
    if (!m_closing) {
        m_closing = true;
        m_closedBy = side;
    }
    forward(side);
    QTcpSocket &target = socketOf(other(side));
    if (target.state() == QAbstractSocket::ConnectedState)
        // What was written is still sent before the close.
        target.disconnectFromHost();
    else if (other(side) == Direction::FromServer && !m_serverIn)
        target.abort();
    checkFinished();
}

void RelayLink::onServerError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error);
    if (m_serverIn || m_closing)
        return;
    m_closing = true;
    m_closedBy = Direction::FromServer;
    Q_EMIT serverUnreachable(m_server.errorString());
    m_bot->abort();
    m_server.abort();
    checkFinished();
}

void RelayLink::abort()
{
    m_closing = true;
    m_bot->abort();
    m_server.abort();
    checkFinished();
}

void RelayLink::checkFinished()
{
    if (m_finished || m_bot->state() != QAbstractSocket::UnconnectedState ||
        m_server.state() != QAbstractSocket::UnconnectedState)
        return;
    m_finished = true;
    Q_EMIT finished(m_closedBy);
}
