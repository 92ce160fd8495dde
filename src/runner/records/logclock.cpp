#include "runner/records/logclock.h"

#include <QLocale>

QString logPrefix(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::LongFormat);
}

const QByteArray &LogClock::prefixAt(qint64 msecsSinceEpoch)
{
    // Rounded down, so a moment before 1970 belongs to the second it lies in as well.
    const qint64 second = msecsSinceEpoch >= 0 ? msecsSinceEpoch / 1000 : (msecsSinceEpoch - 999) / 1000;
    if (second != m_second) {
        m_second = second;
        m_prefix = logPrefix(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch)).toLocal8Bit();
    }
    return m_prefix;
}
