// What the relay between a bot and its server costs: the time it adds to each message, the bytes
// per second one seat's relay passes on, and Rokal's processor time per game with and without a
// relay in every seat.
#include "figures.h"
#include "options.h"
#include "tournamentrun.h"

#include "runner/relay/seatrelay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int defaultMessages = 20000;
constexpr int defaultMegabytes = 512;
constexpr int defaultGames = 30;
constexpr double latencyGoalMs = 0.1;
constexpr double throughputGoal = 50.0;
// A NOW of the opening, about the size of the turn reports a bot reads.
constexpr int messageBytes = 234;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A blocking loopback listener on a thread of its own, standing in for the server: it takes one
// connection and either sends back what comes or only counts it.
class PlainServer
{
public:
    enum class Mode
    {
        Echo,
        Swallow
    };

    // The loop, when given, is stopped once the connection has closed.
    explicit PlainServer(Mode mode, QEventLoop *loop = nullptr) : m_mode(mode), m_loop(loop)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PlainServer()
    {
        wait();
        ::close(m_listener);
    }
    // Until the connection has closed.
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    quint16 port() const { return m_port; }
    qint64 received() const { return m_received.load(); }
    qint64 lastByteNs() const { return m_lastByteNs.load(); }

private:
    void serve()
    {
        const int peer = ::accept(m_listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<char> buffer(256 * 1024);
        for (;;) {
            const ssize_t got = ::read(peer, buffer.data(), buffer.size());
            if (got <= 0)
                break;
            m_received += got;
            m_lastByteNs = nowNs();
            if (m_mode == Mode::Echo && ::write(peer, buffer.data(), size_t(got)) != got)
                break;
        }
        ::close(peer);
        if (m_loop)
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
    }

    const Mode m_mode;
    QEventLoop *const m_loop;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_lastByteNs{0};
};

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool readFully(int fd, char *into, size_t size)
{
    for (size_t got = 0; got < size;) {
        const ssize_t part = ::read(fd, into + got, size - got);
        if (part <= 0)
            return false;
        got += size_t(part);
    }
    return true;
}

// Round trips of one message from a bot's side to port and back, on a thread of their own while
// the Qt event loop (and with it any relay) runs on this one.
QList<qint64> roundTrips(quint16 port, int messages)
{
    QList<qint64> trips;
    QEventLoop loop;
    std::thread bot([&] {
        const int fd = connectTo(port);
        std::vector<char> message(messageBytes, 'x');
        std::vector<char> back(messageBytes);
        for (int i = 0; fd >= 0 && i < messages; ++i) {
            const qint64 start = nowNs();
            if (::write(fd, message.data(), message.size()) != qint64(message.size()) ||
                !readFully(fd, back.data(), back.size()))
                break;
            trips.append(nowNs() - start);
        }
        if (fd >= 0)
            ::close(fd);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop waits for events as Rokal's does, rather than looking for them without end.
    loop.exec();
    bot.join();
    return trips;
}

// Seconds to pass the bytes from a bot's side to the server through port, and the bytes that came.
std::pair<double, qint64> pour(quint16 port, PlainServer &server, QEventLoop &loop, qint64 bytes)
{
    qint64 startNs = 0;
    std::thread bot([&] {
        const int fd = connectTo(port);
        std::vector<char> chunk(256 * 1024, 'y');
        startNs = nowNs();
        for (qint64 left = bytes; fd >= 0 && left > 0;) {
            const ssize_t part =
                ::write(fd, chunk.data(), size_t(std::min<qint64>(left, qint64(chunk.size()))));
            if (part <= 0)
                break;
            left -= part;
        }
        // The relay passes the close on once it has passed the bytes; the server then stops.
        if (fd >= 0)
            ::close(fd);
    });
    loop.exec();
    bot.join();
    server.wait();
    return {double(server.lastByteNs() - startNs) / 1e9, server.received()};
}

void latencyRows(QTextStream &out, int messages)
{
    PlainServer directServer(PlainServer::Mode::Echo);
    const QList<qint64> direct = roundTrips(directServer.port(), messages);
    PlainServer relayedServer(PlainServer::Mode::Echo);
    SeatRelay relay;
    relay.listen(QStringLiteral("127.0.0.1"), relayedServer.port(), nullptr);
    const QList<qint64> relayed = roundTrips(relay.port(), messages);
    relay.close();
    // A round trip passes the relay twice, once each way.
    const double added = double(median(relayed) - median(direct)) / 2 / 1e6;
    out << "Added latency: " << messages << " round trips of a " << messageBytes
        << "-byte message, direct and through a relay\n";
    row(out, QStringLiteral("median round trip direct ms"), fixed(double(median(direct)) / 1e6, 3));
    row(out, QStringLiteral("median round trip relayed ms"), fixed(double(median(relayed)) / 1e6, 3),
        times(double(median(relayed)), double(median(direct))) + QStringLiteral(" the direct one"));
    row(out, QStringLiteral("added per message, one way ms"), fixed(added, 3),
        QStringLiteral("goal < %1: %2").arg(latencyGoalMs).arg(verdict(added < latencyGoalMs)));
}

void throughputRows(QTextStream &out, int megabytes)
{
    const qint64 bytes = qint64(megabytes) * 1024 * 1024;
    QEventLoop directLoop;
    PlainServer directServer(PlainServer::Mode::Swallow, &directLoop);
    const auto [directSeconds, directBytes] = pour(directServer.port(), directServer, directLoop, bytes);
    QEventLoop relayedLoop;
    PlainServer relayedServer(PlainServer::Mode::Swallow, &relayedLoop);
    SeatRelay relay;
    relay.listen(QStringLiteral("127.0.0.1"), relayedServer.port(), nullptr);
    const auto [relayedSeconds, relayedBytes] = pour(relay.port(), relayedServer, relayedLoop, bytes);
    relay.close();
    const double mb = double(bytes) / (1024 * 1024);
    const double rate = relayedBytes == bytes ? mb / relayedSeconds : 0;
    const double directRate = directBytes == bytes ? mb / directSeconds : 0;
    out << "Throughput: " << megabytes << " MiB from a bot's side to the server\n";
    row(out, QStringLiteral("direct MiB/s"), fixed(directRate, 1));
    row(out, QStringLiteral("through one seat's relay MiB/s"), fixed(rate, 1),
        QStringLiteral("%1 direct; goal >= %2: %3")
            .arg(times(rate, directRate))
            .arg(throughputGoal)
            .arg(verdict(rate >= throughputGoal)));
}

// Rokal's own processor time per game for the same tournament with the bot on a fixed port and
// with "{port}", which puts a relay in every seat.
bool processorRows(QTextStream &out, int games, QString *error)
{
    const std::optional<PracticeTools> tools = findPracticeTools(error);
    if (!tools)
        return false;
    TournamentPlan plan;
    plan.tools = *tools;
    plan.games = games;
    double perGame[2] = {0, 0};
    for (const bool relayed : {false, true}) {
        plan.botCommand = relayed
                              ? quotedPath(tools->bot) +
                                    QStringLiteral(" --host {host} --port {port} --name Bench --version 1.0")
                              : QString();
        const std::optional<TournamentFigures> played = playTournament(plan, error);
        if (!played || played->outcome != QStringLiteral("Tournament Completed")) {
            if (played)
                *error = QStringLiteral("the tournament ended with \"%1\"").arg(played->outcome);
            return false;
        }
        perGame[relayed ? 1 : 0] = played->rokalProcessorNsPerGame() / 1e6;
    }
    out << "Rokal's processor time per game, guard included: " << games
        << " practice games, seven bots each\n";
    row(out, QStringLiteral("bots on the server's port ms"), fixed(perGame[0], 2));
    row(out, QStringLiteral("bots through a relay each ms"), fixed(perGame[1], 2),
        times(perGame[1], perGame[0]) +
            QStringLiteral(" without relays; the check of the bot before round 1 included"));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints what the relay between a bot and its server costs."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("messages"),
         QStringLiteral("Round trips that measure the latency (default %1).").arg(defaultMessages),
         QStringLiteral("N"), QString::number(defaultMessages)});
    parser.addOption({QStringLiteral("megabytes"),
                      QStringLiteral("MiB poured through one relay (default %1).").arg(defaultMegabytes),
                      QStringLiteral("M"), QString::number(defaultMegabytes)});
    parser.addOption(
        {QStringLiteral("games"),
         QStringLiteral("Games of each tournament for the processor time; 0 plays none (default %1).")
             .arg(defaultGames),
         QStringLiteral("N"), QString::number(defaultGames)});
    parser.process(app);
    const std::optional<int> games = wholeOption(parser, QStringLiteral("games"), 0);
    const std::optional<int> messages = wholeOption(parser, QStringLiteral("messages"), 1);
    const std::optional<int> megabytes = wholeOption(parser, QStringLiteral("megabytes"), 1);
    if (!messages || !megabytes || !games || *games == 1) {
        std::fprintf(
            stderr, "rokal-bench-relay: --messages and --megabytes take 1 or more, --games 0 or 2 or more\n");
        return 2;
    }

    QTextStream out(stdout);
    latencyRows(out, *messages);
    out.flush();
    throughputRows(out, *megabytes);
    out.flush();
    QString error;
    if (*games > 0 && !processorRows(out, *games, &error)) {
        std::fprintf(stderr, "rokal-bench-relay: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
