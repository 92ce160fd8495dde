#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <limits>

// The start of every log line: the local short date, one blank and the long time.
QString logPrefix(const QDateTime &when);

// The log's prefix for the present moment, worked out once per second. The prefix names the
// second and no finer, so every line of one second shares one text, and the local time and its
// zone are read only when the second changes rather than for every line.
class LogClock
{
public:
    // The prefix as local 8-bit text for the moment given in milliseconds since the epoch.
    const QByteArray &prefixAt(qint64 msecsSinceEpoch);
    const QByteArray &prefixNow() { return prefixAt(QDateTime::currentMSecsSinceEpoch()); }

private:
    qint64 m_second = std::numeric_limits<qint64>::min();
    QByteArray m_prefix;
};
