/*
 * Timestamps incoming bytes by watching the application's events: each read activation whose
 * notifier descends from the socket overwrites the stored time. The application object must exist
 * from construction until destruction, since both reach it to add and remove the filter.
 */
#include "arrivalclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

ArrivalClock::ArrivalClock(const QObject &socket, const QElapsedTimer &base) : m_socket(socket), m_base(base)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ArrivalClock::~ArrivalClock()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ArrivalClock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::SockAct) {
        const auto *notifier = qobject_cast<const QSocketNotifier *>(watched);
        if (notifier && notifier->type() == QSocketNotifier::Read && belongsToSocket(notifier))
            m_lastNs = m_base.nsecsElapsed();
    }
    // False lets the event go on to its receiver, so the socket still reads as usual.
    return false;
}

// A socket's notifiers belong to its engine, which belongs to the socket.
bool ArrivalClock::belongsToSocket(const QObject *object) const
{
    for (const QObject *owner = object; owner; owner = owner->parent()) {
        if (owner == &m_socket)
            return true;
    }
    return false;
}
