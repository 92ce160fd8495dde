/*
 * Accepts a bot's connections, gives each a RelayLink to the server and listens in on what the
 * links pass on. Forwarded bytes go through a buffer per link and direction, and each whole
 * message goes to the one ledger shared by all links of the seat. listen() comes first, since it
 * sets the server's address and starts the clock that stamps the messages.
 */
#include "runner/relay/seatrelay.h"

#include "runner/relay/relaylink.h"

#include <QHostAddress>
#include <QTcpSocket>

SeatRelay::SeatRelay(QObject *parent) : QObject(parent)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &SeatRelay::onNewConnection);
}

SeatRelay::~SeatRelay()
{
    // Ends the links while m_links and m_ledger still exist, as onLinkFinished() uses both.
    close();
}

bool SeatRelay::listen(const QString &serverHost, quint16 serverPort, QString *error)
{
    m_serverHost = serverHost;
    m_serverPort = serverPort;
    m_clock.start();
    if (m_listener.listen(QHostAddress::LocalHost, 0))
        return true;
    if (error)
        *error = m_listener.errorString();
    return false;
}

qint64 SeatRelay::pendingForBot() const
{
    qint64 pending = 0;
    for (const auto &[link, framing] : m_links)
        pending += link->pendingTowards(Direction::FromBot);
    return pending;
}

void SeatRelay::readWaiting()
{
    // A link may finish while it reads, and leaves the map then.
    const auto links = m_links;
    for (const auto &[link, framing] : links)
        if (m_links.count(link) > 0)
            link->readWaiting();
}

void SeatRelay::close()
{
    m_listener.close();
    // Each link leaves the map as it finishes.
    const auto links = m_links;
    for (const auto &[link, framing] : links)
        link->abort();
}

void SeatRelay::onNewConnection()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        auto *link = new RelayLink(socket, m_serverHost, m_serverPort, this);
        // The entry has to be there before signals arrive: the handlers ignore a link that is not
        // in the map.
        m_links.emplace(link, Framing{});
        m_ledger.linkOpened();
        connect(link, &RelayLink::forwarded, this,
                [this, link](Direction from, const QByteArray &bytes) { onForwarded(link, from, bytes); });
        connect(link, &RelayLink::finished, this,
                [this, link](Direction closedBy) { onLinkFinished(link, closedBy); });
        connect(link, &RelayLink::serverUnreachable, this, &SeatRelay::serverUnreachable);
    }
}

void SeatRelay::onForwarded(RelayLink *link, Direction from, const QByteArray &bytes)
{
    const auto found = m_links.find(link);
    if (found == m_links.end())
        return;
    ReceiveBuffer &buffer = from == Direction::FromBot ? found->second.fromBot : found->second.fromServer;
    buffer.append(bytes);
    // Noted before the loop so that named goes out once per seat, when a message in these bytes
    // first fills sent. Bytes may end in the middle of a message; the buffer keeps that part for
    // the next call.
    const bool unnamed = !m_ledger.facts().sent;
    while (const std::optional<QByteArray> message = buffer.takeMessage())
        m_ledger.take(from, *message, m_clock.elapsed());
    if (unnamed && m_ledger.facts().sent)
        Q_EMIT named(*m_ledger.facts().sent);
}

void SeatRelay::onLinkFinished(RelayLink *link, Direction closedBy)
{
    if (m_links.erase(link) == 0)
        return;
    // The ledger is updated before linkEnded, so receivers see the new facts. The link is still
    // emitting its own signal here, hence deleteLater().
    m_ledger.linkClosed();
    link->deleteLater();
    Q_EMIT linkEnded(closedBy);
}
