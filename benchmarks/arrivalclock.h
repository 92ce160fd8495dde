#pragma once

#include <QElapsedTimer>
#include <QObject>

// When bytes last arrived on one socket: the moment the event loop hears from the kernel that
// the socket can be read, before Qt has read a byte of it and before Rokal frames and handles
// what came. Installed on the application, it sees every event and keeps the time of those that
// wake the socket's read notifier.
class ArrivalClock : public QObject
{
public:
    // Times are nanoseconds on `base`, which must be running.
    ArrivalClock(const QObject &socket, const QElapsedTimer &base);
    ~ArrivalClock() override;
    ArrivalClock(const ArrivalClock &) = delete;
    ArrivalClock &operator=(const ArrivalClock &) = delete;

    // The last arrival, or -1 before the first.
    qint64 lastArrivalNs() const { return m_lastNs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToSocket(const QObject *object) const;

    const QObject &m_socket;
    const QElapsedTimer &m_base;
    qint64 m_lastNs = -1;
};
