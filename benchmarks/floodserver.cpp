#include "floodserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool sendAll(int connection, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::send(connection, bytes.constData() + sent,
                                       static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

// Reads and drops what the other end sends (its IM and OBS) until it hangs up.
void drain(int connection)
{
    char bytes[4096];
    for (;;) {
        const ssize_t got = ::recv(connection, bytes, sizeof bytes, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
    }
}

// Whether the other end has closed its side; what it sent meanwhile is left unread.
bool hungUp(int connection)
{
    pollfd watched{connection, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

constexpr std::chrono::milliseconds lookForHangUp{50};

} // namespace

FloodServer::~FloodServer()
{
    if (m_listener < 0)
        return;
    m_stopping = true;
    m_go.release();
    // Wakes the accept the thread may be waiting in.
    ::shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listener);
}

bool FloodServer::start(QString *error)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        *error = systemError("socket");
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        *error = systemError("cannot listen on 127.0.0.1");
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
    return true;
}

void FloodServer::setStream(const QByteArray &greeting, const QByteArray &flood)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_greeting = greeting;
    m_flood = flood;
}

void FloodServer::serve()
{
    while (!m_stopping) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        floodOne(connection);
        ::close(connection);
    }
}

void FloodServer::floodOne(int connection)
{
    QByteArray greeting;
    QByteArray flood;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        greeting = m_greeting;
        flood = m_flood;
    }
    if (!sendAll(connection, greeting))
        return;
    // A try that ends before its go (a bot that failed to start, say) hangs up, and the go is
    // left for the next try's connection.
    while (!m_go.try_acquire_for(lookForHangUp)) {
        if (m_stopping || hungUp(connection))
            return;
    }
    if (!m_stopping && sendAll(connection, flood))
        drain(connection);
}
