#include "daide/observer.h"

#include "daide/message.h"

#include <QScopedValueRollback>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {

// A server just started needs a moment before it listens, and the bots are started only once
// the observer is in, so every moment it waits delays the game: it asks again quickly at
// first, and then less and less often, so a server that takes its time (half a second for one
// written in Python) costs a few attempts, not fifty.
constexpr int FirstRetryMs = 10;
constexpr int LongestRetryMs = 200;

// Reads of one readWaiting: an exited server's child could keep writing for ever.
constexpr int MostWaitingReads = 4096;
constexpr qint64 kReadBufferBytes = 1024 * 1024;

} // namespace

Observer::Observer(QTcpSocket &socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    // A server that sends faster than its messages are handled would have the socket take in
    // everything it sends, without bound. Past this the rest waits in the system, and TCP holds
    // the server back: a turn's messages are a few kilobytes and no message is above 64 KB.
    m_socket.setReadBufferSize(kReadBufferBytes);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &Observer::attempt);
    connect(&m_socket, &QTcpSocket::connected, this, &Observer::onConnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &Observer::onFailed);
    connect(&m_socket, &QTcpSocket::disconnected, this, &Observer::onLost);
    connect(&m_socket, &QTcpSocket::readyRead, this, &Observer::onReadyRead);
}

void Observer::Connect(const QString &host, const QString &port)
{
    Close();
    bool ok = false;
    const uint number = port.trimmed().toUInt(&ok);
    if (!ok || number < 1 || number > 65535)
        return;
    m_host = host.trimmed();
    m_port = static_cast<quint16>(number);
    m_connecting = true;
    m_retryMs = FirstRetryMs;
    attempt();
}

void Observer::Close()
{
    m_connecting = false;
    m_connected = false;
    m_lastConnectError.clear();
    m_retry.stop();
    ++m_generation;
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        // abort rather than close: close may linger in the closing state with unsent bytes, and the next
        // game's Connect can follow straight away.
        m_socket.flush();
        m_socket.abort();
    }
    m_buffer.clear();
}

bool Observer::SendBytes(const QByteArray &message)
{
    const QByteArray bytes = withBodyLength(message);
    if (m_socket.bytesToWrite() + bytes.size() <= MostUnsentBytes) {
        m_socket.write(bytes);
        Q_EMIT messageSent(bytes);
        return true;
    }
    const QString reason =
        QStringLiteral("the server reads nothing: %1 bytes wait unsent").arg(m_socket.bytesToWrite());
    Close();
    Q_EMIT sendingStalled(reason);
    return false;
}

void Observer::attempt()
{
    if (!m_connecting)
        return;
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    m_socket.connectToHost(m_host, m_port);
}

void Observer::onConnected()
{
    if (!m_connecting)
        return;
    m_connecting = false;
    m_connected = true;
    m_lastConnectError.clear();
    m_retry.stop();
    m_buffer.clear();
    SendBytes(makeInitialMessage());
}

void Observer::onFailed()
{
    // readWaiting's look at the socket that finds nothing more: the connection goes on.
    if (m_connected && m_socket.error() == QAbstractSocket::SocketTimeoutError)
        return;
    if (m_connecting)
        m_lastConnectError = m_socket.errorString();
    else
        onLost();
    // A refused attempt is tried again; a connection that was made and dropped is reported.
    if (m_connecting && !m_retry.isActive()) {
        m_retry.start(m_retryMs);
        m_retryMs = std::min(m_retryMs * 2, LongestRetryMs);
    }
}

void Observer::onLost()
{
    if (!std::exchange(m_connected, false))
        return;
    Q_EMIT connectionLost(m_socket.errorString());
}

void Observer::readWaiting()
{
    if (m_reading)
        return;
    // Each read that finds bytes hands them to onReadyRead before it returns.
    for (int reads = 0; reads < MostWaitingReads && m_connected && m_socket.waitForReadyRead(0); ++reads) {
    }
}

void Observer::onReadyRead()
{
    const QScopedValueRollback reading(m_reading, true);
    const quint64 generation = m_generation;
    m_buffer.append(m_socket.readAll());
    // Each message leaves the buffer before it is dispatched and the buffer is read afresh after it,
    // because a handler may process events and so take in further arrivals itself.
    //
    // A handler that closes the connection (the summary ends the game) ends this loop, deliberately:
    // whatever followed on that connection belongs to a finished game and must never reach the next one,
    // even when the handler has already connected again for it.
    while (generation == m_generation) {
        std::optional<QByteArray> message = m_buffer.takeMessage();
        if (!message) {
            // The socket does not signal new bytes again while this slot is running, so bytes that came
            // in during a handler are collected here.
            if (m_socket.bytesAvailable() <= 0)
                break;
            m_buffer.append(m_socket.readAll());
            continue;
        }
        dispatch(*message);
    }
    // A connection made for the next game from inside a handler may already hold bytes, and the socket
    // would not announce them while this slot was running.
    if (generation != m_generation && m_socket.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Observer::onReadyRead, Qt::QueuedConnection);
}

void Observer::dispatch(const QByteArray &message)
{
    Q_EMIT messageReceived(message);
    switch (classifyServerMessage(message)) {
    case ServerMessage::Representation:
        if (SendBytes(makeObserveMessage()))
            Q_EMIT representationReceived();
        break;
    case ServerMessage::Map:
        // Without the acceptance a server sends no turn, centre or summary message to this client.
        if (const QByteArray acceptance = makeMapAcceptance(message); !acceptance.isEmpty())
            SendBytes(acceptance);
        break;
    case ServerMessage::TurnReport:
        Q_EMIT turnReportReceived(message);
        break;
    case ServerMessage::CentreReport:
        Q_EMIT centreReportReceived(message);
        break;
    case ServerMessage::OrderResult:
        Q_EMIT orderResultReceived(message);
        break;
    case ServerMessage::Summary:
        Q_EMIT summaryReceived(message);
        break;
    case ServerMessage::ObserverRefused:
        Q_EMIT observerRefused();
        break;
    case ServerMessage::Other:
        break;
    }
}
