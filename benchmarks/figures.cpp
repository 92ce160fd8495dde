#include "figures.h"

#include "runner/process/processguard.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTextStream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int labelWidth = 44;
constexpr int valueWidth = 10;

qint64 nanoseconds(const timeval &time)
{
    return static_cast<qint64>(time.tv_sec) * 1000000000 + static_cast<qint64>(time.tv_usec) * 1000;
}

QByteArray firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine();
}

// The time a task has run on a processor, from the scheduler's own account in nanoseconds
// (the first figure of its schedstat); 0 when the task is gone.
qint64 taskRunNs(const QString &task)
{
    return firstLine(task + QStringLiteral("/schedstat")).split(' ').value(0).toLongLong();
}

} // namespace

qint64 ownProcessorNs()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

qint64 reapedChildrenProcessorNs()
{
    rusage usage{};
    if (::getrusage(RUSAGE_CHILDREN, &usage) != 0)
        return 0;
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

qint64 guardProcessorNs()
{
    // The guard is a child that Rokal reaps only when Rokal ends, so RUSAGE_CHILDREN never holds
    // it (and holds the servers and bots instead); the kernel's figures for the process do. It has
    // one thread: it is forked and never starts another.
    const pid_t guard = processguard::guardPid();
    return guard > 0 ? taskRunNs(QStringLiteral("/proc/%1").arg(guard)) : 0;
}

qint64 mainThreadProcessorNs()
{
    // The main thread's id is the process's.
    return taskRunNs(QStringLiteral("/proc/self/task/%1").arg(::getpid()));
}

MachineTimes machineTimes()
{
    // "cpu  user nice system idle iowait irq softirq steal guest guest_nice"; guest time is
    // already inside user and nice.
    const QList<QByteArray> fields = firstLine(QStringLiteral("/proc/stat")).simplified().split(' ');
    MachineTimes times;
    for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) {
        const qint64 ticks = fields.at(i).toLongLong();
        times.total += ticks;
        if (i == 4 || i == 5)
            times.idle += ticks;
    }
    return times;
}

double idleShare(const MachineTimes &from, const MachineTimes &to)
{
    const qint64 total = to.total - from.total;
    return total > 0 ? static_cast<double>(to.idle - from.idle) / static_cast<double>(total) : 0;
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString times(double value, double reference)
{
    if (reference <= 0)
        return QStringLiteral("-");
    return fixed(value / reference) + QStringLiteral(" x");
}

void row(QTextStream &out, const QString &label, const QString &value, const QString &note)
{
    out << "  " << label.leftJustified(labelWidth) << value.rightJustified(valueWidth);
    if (!note.isEmpty())
        out << "   " << note;
    out << '\n';
}

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("MISSED");
}
