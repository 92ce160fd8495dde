/*
 * Serves one planned game to the clients that connect over TCP, driven by timers and socket
 * signals on the event loop. Control runs from start through listenNow to the joining phase, where
 * handle answers messages and seats players; the last player seated schedules startGame. That
 * turns the plan into the list m_writes, which scheduleNext and sendNext hand out one write at a
 * time until finish closes the connections or lingers. The client list, m_started and the order
 * bits in m_owing are shared by both sides, so clients can join or drop out while the game is
 * being sent.
 */
#include "practiceserver.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace wire;

namespace {

constexpr int kFragmentGapMs = 1;
constexpr int kMessagesPerCoalescedWrite = 3;
constexpr int kCloseGraceMs = 2000;
constexpr int kCrashExitCode = 3;

// Cuts inside the header as well as inside the body, where a reader's framing is tested.
QList<QByteArray> pieces(const QByteArray &message)
{
    if (message.size() < 3)
        return {message};
    // A message of 10 bytes is cut into 2, 4 and 4: between the pad byte and the length, and once
    // more at the middle of what remains.
    const qsizetype middle = 2 + (message.size() - 2) / 2;
    return {message.left(2), message.mid(2, middle - 2), message.mid(middle)};
}

// FNV-1a over the seed and the seats' names in sorted order: the order the players joined in
// is a race, the line-up is not.
quint32 lineUpHash(quint32 seed, const std::array<Seat, kPowers> &seats)
{
    QList<QByteArray> names;
    for (const Seat &seat : seats)
        names.append(seat.name + '\0' + seat.version);
    std::sort(names.begin(), names.end());
    quint32 hash = 2166136261U ^ seed;
    for (const QByteArray &name : std::as_const(names))
        for (const char byte : name + '\0')
            hash = (hash ^ quint8(byte)) * 16777619U;
    return hash;
}

} // namespace

PracticeServer::PracticeServer(const ServerOptions &options, QObject *parent)
    : QObject(parent), m_options(options)
{
    connect(&m_server, &QTcpServer::newConnection, this, &PracticeServer::onNewConnection);
}

void PracticeServer::start()
{
    if (m_options.neverListen) {
        note(QStringLiteral("never listening"));
        return;
    }
    if (m_options.listenDelayMs > 0)
        QTimer::singleShot(m_options.listenDelayMs, this, &PracticeServer::listenNow);
    else
        listenNow();
}

void PracticeServer::listenNow()
{
    if (!m_server.listen(m_options.address, m_options.port)) {
        std::fprintf(stderr, "rokal-practice-server: cannot listen on %s:%u: %s\n",
                     qPrintable(m_options.address.toString()), unsigned(m_options.port),
                     qPrintable(m_server.errorString()));
        // Queued: without a listen delay this runs before the event loop, which would ignore
        // an exit asked for now.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return;
    }
    note(QStringLiteral("listening on %1:%2").arg(m_options.address.toString()).arg(m_server.serverPort()));
    // With no players to wait for, no name will ever be seated to start the game, so the listening
    // starts it.
    if (m_options.players == 0)
        QTimer::singleShot(m_options.startDelayMs, this, &PracticeServer::startGame);
}

void PracticeServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Client client;
        client.socket = socket;
        m_clients.append(client);
        // The handlers keep the socket and not the Client, because list entries can move when
        // clients are added or removed.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    }
}

PracticeServer::Client *PracticeServer::find(QTcpSocket *socket)
{
    for (Client &client : m_clients)
        if (client.socket == socket)
            return &client;
    return nullptr;
}

void PracticeServer::onReadyRead(QTcpSocket *socket)
{
    Client *client = find(socket);
    if (!client)
        return;
    client->buffer += socket->readAll();
    // A read can bring several messages or a part of one; the unfinished rest stays in the
    // client's buffer for the next read.
    while (const std::optional<QByteArray> message = takeMessage(client->buffer))
        handle(*client, *message);
}

void PracticeServer::onDisconnected(QTcpSocket *socket)
{
    // A write to every client may report a disconnection while the clients are walked, so
    // the client leaves the list only once that walk is over.
    if (const Client *client = find(socket); client && client->seat >= 0) {
        // A player who has left can send no more orders, so its bit is cleared to keep the game
        // from waiting for it.
        m_owing &= quint8(~(1 << client->seat));
        goOnWhenOrdered();
    }
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            m_clients.removeIf([socket](const Client &client) { return client.socket == socket; });
            socket->deleteLater();
            if (m_finished && !m_options.linger)
                quitWhenClosed();
        },
        Qt::QueuedConnection);
}

void PracticeServer::handle(Client &client, const QByteArray &message)
{
    if (typeOf(message) == IM) {
        send(client, standardRepresentation());
        return;
    }
    if (typeOf(message) != DM)
        return;
    const Tokens tokens = tokensOf(message);
    if (tokens.isEmpty())
        return;
    if (tokens.first() == OBS && !client.joined && m_options.refuseObservers) {
        send(client, diplomacy(Tokens{REJ} + group({OBS})));
        note(QStringLiteral("observer refused"));
    } else if (tokens.first() == OBS && !client.joined) {
        client.joined = true;
        send(client, diplomacy(Tokens{YES} + group({OBS})));
        note(QStringLiteral("observer joined"));
        if (m_options.floodObserver) {
            flood(client.socket);
            return;
        }
        sendMap(client);
        if (m_started && followsGame(client))
            sendHello(client);
    } else if (tokens.first() == NME && !client.joined) {
        handleName(client, tokens);
    } else if (tokens.first() == YES && client.joined) {
        handleAcceptance(client, tokens);
    } else if (tokens.first() == SUB && client.seat >= 0) {
        handleOrders(client);
    }
}

// The SUB's content is not looked at; its arrival alone settles what the player owes for this
// turn.
void PracticeServer::handleOrders(const Client &client)
{
    m_owing &= quint8(~(1 << client.seat));
    goOnWhenOrdered();
}

void PracticeServer::goOnWhenOrdered()
{
    if (!m_waitingForOrders || m_owing != 0)
        return;
    // Cleared before scheduling, so that a second SUB cannot start another chain of timers next to
    // the first, which would send the writes at twice the pace.
    m_waitingForOrders = false;
    scheduleNext();
}

void PracticeServer::flood(QTcpSocket *socket)
{
    // Nothing it sends back is read again, so its answers pile up on its side.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // With Qt holding back at 1 byte, further input stays in the system's small receive buffer
    // until that is full; 0 would mean no limit.
    socket->setReadBufferSize(1);
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    const QByteArray burst = standardRepresentation().repeated(256);
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, burst] {
        // A client that does not read would otherwise make the queue grow without end. One burst
        // is 256 messages of 496 bytes, 126976 bytes in all, and this check keeps the queue below
        // two bursts.
        if (socket->bytesToWrite() < burst.size())
            socket->write(burst);
    });
    timer->start(0);
}

void PracticeServer::sendMap(Client &client)
{
    if (m_options.requireMap)
        send(client, diplomacy(Tokens{MAP} + group(text("STANDARD"))));
}

void PracticeServer::handleAcceptance(Client &client, const Tokens &tokens)
{
    // YES ( MAP ( 'STANDARD' ) ): anything else is not the acceptance of this server's map.
    const Tokens expected = Tokens{YES} + group(Tokens{MAP} + group(text("STANDARD")));
    if (!m_options.requireMap || client.mapAccepted || tokens != expected)
        return;
    client.mapAccepted = true;
    note(QStringLiteral("map accepted"));
    if (m_started)
        sendHello(client);
}

bool PracticeServer::followsGame(const Client &client) const
{
    return client.joined && (client.mapAccepted || !m_options.requireMap);
}

void PracticeServer::handleName(Client &client, const Tokens &tokens)
{
    // Names are refused once the game has started or the seats are taken; the bound kPowers keeps
    // the seat within m_seats. The REJ repeats the whole NME.
    if (m_started || m_seated >= m_options.players || m_seated >= kPowers) {
        send(client, diplomacy(Tokens{REJ} + group(tokens)));
        return;
    }
    // NME ( name ) ( version ): the name starts after the first bracket.
    const QByteArray name = textAt(tokens, 2);
    // Past the name lie its closing bracket and the next opening one: for a name of 3 characters,
    // starting at 2, the version starts at token 7.
    const QByteArray version = textAt(tokens, 2 + name.size() + 2);
    client.joined = true;
    client.seat = m_seated++;
    m_seats.at(client.seat) = Seat{name, version};
    send(client, diplomacy(Tokens{YES} + group(tokens)));
    sendMap(client);
    note(QStringLiteral("player %1 %2 seated as %3")
             .arg(QString::fromLatin1(name), QString::fromLatin1(version),
                  QString::fromLatin1(powerName(client.seat))));
    if (m_seated == m_options.players)
        QTimer::singleShot(m_options.startDelayMs, this, &PracticeServer::startGame);
}

void PracticeServer::startGame()
{
    if (m_options.neverStart) {
        note(QStringLiteral("all %1 players joined; holding the game back").arg(m_options.players));
        return;
    }
    m_started = true;
    note(QStringLiteral("game started"));
    // The fault changes the options, so it must be drawn before the plan is made and cut into
    // writes.
    drawFault();
    for (Client &client : m_clients)
        if (followsGame(client)) {
            sendHello(client);
            client.watching = true;
        }

    int turns = 0;
    QList<Step> steps = planGame(m_options.game, m_seats);
    // The summary is the last message of every plan.
    if (m_options.closeBeforeSummary && !steps.isEmpty())
        steps.removeLast();
    for (qsizetype i = 0; i < steps.size();) {
        if (m_options.coalesce) {
            // Coalescing takes precedence over fragments. Seven steps become writes of 3, 3 and 1
            // steps, each waiting for the orders its steps ask for.
            Write write{{}, m_options.paceMs, true, 0};
            for (int n = 0; n < kMessagesPerCoalescedWrite && i < steps.size(); ++n, ++i) {
                write.bytes += steps.at(i).bytes;
                write.ordersFrom |= steps.at(i).ordersFrom;
                turns += steps.at(i).turn ? 1 : 0;
            }
            write.turnsAfter = turns;
            m_writes.append(write);
            continue;
        }
        const Step &step = steps.at(i++);
        turns += step.turn ? 1 : 0;
        const QList<QByteArray> parts = m_options.fragment ? pieces(step.bytes) : QList{step.bytes};
        for (qsizetype p = 0; p < parts.size(); ++p) {
            const bool first = p == 0;
            const bool last = p == parts.size() - 1;
            // The turn and the orders it asks for count only with the last piece, so that no
            // stall, crash or wait falls inside a NOW. For the third turn, cut in three,
            // turnsAfter is 2, 2 and 3.
            m_writes.append(Write{parts.at(p), first ? m_options.paceMs : kFragmentGapMs, first,
                                  last ? turns : turns - (step.turn ? 1 : 0),
                                  last ? step.ordersFrom : quint8(0)});
        }
    }
    scheduleNext();
}

void PracticeServer::drawFault()
{
    const quint32 hash = lineUpHash(m_options.game.seed, m_seats);
    // The last two digits decide whether there is a fault and the digits before them which one:
    // hash 1234 gives 34, a fault if the share is above 34 percent, and 12 % 6 = 0, the stall.
    if (int(hash % 100) >= m_options.faultPercent)
        return;
    const char *const faults[] = {"stall",   "crash",     "close before the summary",
                                  "garbage", "fragments", "linger"};
    const quint32 fault = (hash / 100) % std::size(faults);
    note(QStringLiteral("this game's fault: %1").arg(QLatin1String(faults[fault])));
    switch (fault) {
    case 0:
        m_options.stallAfter = 1;
        break;
    case 1:
        m_options.crashAfter = 1;
        break;
    case 2:
        m_options.closeBeforeSummary = true;
        break;
    case 3:
        m_options.game.garbage = true;
        break;
    case 4:
        m_options.fragment = true;
        break;
    default:
        m_options.linger = true;
        break;
    }
}

void PracticeServer::sendHello(Client &client)
{
    const Tokens variant = group(group({LVL, number(0)}));
    // The local variable hides the function of the same name, hence wire::power. Seat 2 is told
    // FRA and the number 3.
    const Token power = client.seat >= 0 ? wire::power(client.seat) : UNO;
    send(client, diplomacy(Tokens{HLO} + group({power}) + group({number(client.seat + 1)}) + variant));
}

void PracticeServer::scheduleNext()
{
    if (m_next >= m_writes.size()) {
        finish();
        return;
    }
    QTimer::singleShot(m_writes.at(m_next).delayMs, this, &PracticeServer::sendNext);
}

void PracticeServer::sendNext()
{
    // Both limits are checked before a write, so the turn that reaches one still goes out whole
    // and the crash or stall comes when the next write is due. A negative limit turns it off, and
    // with equal limits the crash wins.
    if (m_options.crashAfter >= 0 && m_turnsSent >= m_options.crashAfter) {
        note(QStringLiteral("crashing after %1 turns").arg(m_turnsSent));
        // std::_Exit runs no destructors, so what the sockets still hold is pushed out first.
        for (const Client &client : std::as_const(m_clients))
            client.socket->flush();
        std::_Exit(kCrashExitCode);
    }
    if (m_options.stallAfter >= 0 && m_turnsSent >= m_options.stallAfter) {
        note(QStringLiteral("falling silent after %1 turns").arg(m_turnsSent));
        return;
    }
    const Write &write = m_writes.at(m_next++);
    for (Client &client : m_clients) {
        // Decided only where a message starts: a client that accepts the map between two pieces
        // would otherwise get the tail of a message without its header.
        if (write.startsMessage)
            client.watching = followsGame(client);
        if (client.watching) {
            client.socket->write(write.bytes);
            client.socket->flush();
        }
    }
    m_turnsSent = write.turnsAfter;
    if (m_options.awaitOrders && write.ordersFrom != 0) {
        m_owing = 0;
        for (const Client &client : std::as_const(m_clients))
            if (client.seat >= 0 && (write.ordersFrom & (1 << client.seat)))
                m_owing |= quint8(1 << client.seat);
        m_waitingForOrders = true;
        // If nobody owes orders, as in a game without players, no SUB will come, so the check is
        // made at once.
        goOnWhenOrdered();
        if (m_waitingForOrders)
            note(QStringLiteral("waiting for orders"));
        return;
    }
    scheduleNext();
}

void PracticeServer::finish()
{
    m_finished = true;
    // closeBeforeSummary closes the connections even when lingering is asked for; then only the
    // process stays.
    if (m_options.linger && !m_options.closeBeforeSummary) {
        note(QStringLiteral("game over; lingering with connections open"));
        return;
    }
    note(m_options.closeBeforeSummary
             ? QStringLiteral("last turn over; closing connections without a summary")
             : QStringLiteral("game over; closing connections"));
    m_server.close();
    for (const Client &client : std::as_const(m_clients))
        client.socket->disconnectFromHost();
    if (m_options.linger) {
        note(QStringLiteral("lingering without connections"));
        return;
    }
    // A client that never acknowledges the close must not keep the server alive.
    QTimer::singleShot(kCloseGraceMs, this, [this] {
        for (const Client &client : std::as_const(m_clients))
            client.socket->abort();
        quitWhenClosed();
    });
    // With no clients left, no disconnected signal will come to trigger this.
    quitWhenClosed();
}

void PracticeServer::quitWhenClosed()
{
    for (const Client &client : std::as_const(m_clients))
        if (client.socket->state() != QAbstractSocket::UnconnectedState)
            return;
    // Several paths lead here, from finish, the grace timer and each disconnection, and the exit
    // must be scheduled once.
    if (m_quitting)
        return;
    m_quitting = true;
    note(QStringLiteral("exiting in %1 ms").arg(m_options.exitDelayMs));
    QTimer::singleShot(m_options.exitDelayMs, qApp, [] { QCoreApplication::exit(0); });
}

void PracticeServer::send(Client &client, const QByteArray &bytes)
{
    const QList<QByteArray> parts = m_options.fragment ? pieces(bytes) : QList{bytes};
    for (const QByteArray &part : parts) {
        client.socket->write(part);
        client.socket->flush();
    }
}

void PracticeServer::note(const QString &text) const
{
    if (m_options.verbose)
        std::fprintf(stderr, "rokal-practice-server: %s\n", qPrintable(text));
}
