/*
 * Wraps a single-shot timer so that each arm replaces the countdown before it, and a time that
 * rounds to 0 ms leaves it stopped.
 */
#include "runner/watchdog.h"

#include <cmath>
#include <limits>

Watchdog::Watchdog(QObject *parent) : QObject(parent)
{
    tim.setSingleShot(true);
    tim.setTimerType(Qt::PreciseTimer);
    connect(&tim, &QTimer::timeout, this, &Watchdog::expired);
}

void Watchdog::arm(double seconds)
{
    disarm();
    const int interval = milliseconds(seconds);
    if (interval > 0)
        tim.start(interval);
}

void Watchdog::disarm()
{
    tim.stop();
    tim.setInterval(0);
}

int Watchdog::milliseconds(double seconds)
{
    const double rounded = std::nearbyint(seconds * 1000.0);
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(rounded > 0))
        return 0;
    return rounded >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : static_cast<int>(rounded);
}
