#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>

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

// Rokal's own processor time so far, user and system, in nanoseconds. Children are not
// counted: the servers' and bots' time is theirs, not Rokal's.
qint64 ownProcessorNs();

// A TCP port on 127.0.0.1 that was free a moment ago, or 0 when none could be bound.
quint16 freeLoopbackPort();
