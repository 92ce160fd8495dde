/*
 * Counts down with a deadline that each arm() moves and a one-shot timer that may fire ahead of
 * it.
 */
#include "runner/game/watchdog.h"

#include <cmath>
#include <limits>

Watchdog::Watchdog(QObject *parent) : QObject(parent)
{
    tim.setSingleShot(true);
    tim.setTimerType(Qt::PreciseTimer);
    connect(&tim, &QTimer::timeout, this, &Watchdog::onTimeout);
}

void Watchdog::arm(double seconds)
{
    const int interval = milliseconds(seconds);
    if (interval <= 0) {
        disarm();
        return;
    }
    m_interval = interval;
    m_end.setRemainingTime(interval, Qt::PreciseTimer);
    // A running timer that fires no later than the new end is left to run.
    if (!tim.isActive() || tim.remainingTime() > interval)
        tim.start(interval);
}

void Watchdog::disarm()
{
    tim.stop();
    m_interval = 0;
}

void Watchdog::onTimeout()
{
    // Armed for 1000 ms and again 400 ms later, the timer fires at 1000 with 400 left and is
    // started once more for those.
    const qint64 left = m_end.remainingTime();
    if (left > 0) {
        tim.start(static_cast<int>(left));
        return;
    }
    Q_EMIT expired();
}

int Watchdog::milliseconds(double seconds)
{
    const double rounded = std::nearbyint(seconds * 1000.0);
    // Written as a negation so that NaN gives 0 too.
    if (!(rounded > 0))
        return 0;
    // Clamped before the cast, since converting a double beyond int's range is undefined.
    return rounded >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : static_cast<int>(rounded);
}
