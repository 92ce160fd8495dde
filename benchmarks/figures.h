#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>

class QTextStream;

// The middle of the samples (the mean of the two middle ones for an even count); 0 for none.
inline qint64 median(QList<qint64> samples)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype middle = samples.size() / 2;
    if (samples.size() % 2 == 1)
        return samples.at(middle);
    return (samples.at(middle - 1) + samples.at(middle)) / 2;
}

// This process's processor time so far, user and system of every thread, in nanoseconds. Rokal
// runs inside the benchmark, so this is Rokal's own. The servers and bots are not counted:
// their time is theirs.
qint64 ownProcessorNs();

// The processor time so far of the children this process has reaped, and of theirs: the servers
// and bots Rokal started and waited for (the guard is reaped only when Rokal ends).
qint64 reapedChildrenProcessorNs();

// The processor time so far of the guard, the one process Rokal starts for itself (see
// processguard.h), in nanoseconds; 0 while it has not been started.
qint64 guardProcessorNs();

// Everything Rokal spends: its own time and its guard's.
inline qint64 rokalProcessorNs()
{
    return ownProcessorNs() + guardProcessorNs();
}

// The processor time so far of this process's main thread, on which Rokal does all its work.
qint64 mainThreadProcessorNs();

// The machine's processor time so far, summed over all its processors, in the kernel's ticks:
// the whole, and the part in which nothing ran (idle and waiting for the disk).
struct MachineTimes
{
    qint64 total = 0;
    qint64 idle = 0;
};
MachineTimes machineTimes();

// The share of the machine's processor time that stood idle between two readings.
double idleShare(const MachineTimes &from, const MachineTimes &to);

// A TCP port on 127.0.0.1 that was free a moment ago, or 0 when none could be bound.
quint16 freeLoopbackPort();

inline double milliseconds(qint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

QString fixed(double value, int decimals = 2);

// A figure beside its reference, "1.42 x": how many times the reference it is; "-" without one.
QString times(double value, double reference);

// One line of a table of figures: the label, the value right-aligned, and a note after it.
void row(QTextStream &out, const QString &label, const QString &value, const QString &note = {});

// "met" or "MISSED", after a goal.
QString verdict(bool met);
