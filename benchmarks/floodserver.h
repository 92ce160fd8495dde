#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <semaphore>
#include <thread>

// A stand-in for a game server that floods whoever connects: it listens on 127.0.0.1 and, on a
// thread of its own, takes one connection at a time, sends the greeting, waits for the go (or for
// the other end to hang up first), sends the flood in as few writes as the system takes and then
// waits for the other end to hang up. The bytes sent never cost the reader's thread anything, so
// the reader's rate is the reader's own.
class FloodServer
{
public:
    FloodServer() = default;
    ~FloodServer();
    FloodServer(const FloodServer &) = delete;
    FloodServer &operator=(const FloodServer &) = delete;

    // Listens on a free port of 127.0.0.1 and starts the thread; false with the reason on failure.
    bool start(QString *error);
    quint16 port() const { return m_port; }

    // What the next connections are sent, whole messages one after the other: the greeting as
    // soon as each is accepted, the flood at the go.
    void setStream(const QByteArray &greeting, const QByteArray &flood);
    // Lets one connection's flood go, now or as soon as it is accepted.
    void release() { m_go.release(); }

private:
    void serve();
    void floodOne(int connection);

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::counting_semaphore<> m_go{0};
    std::mutex m_mutex;
    QByteArray m_greeting;
    QByteArray m_flood;
};
