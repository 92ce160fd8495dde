#include "runner/process/usage.h"

#include <QByteArray>
#include <QList>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The fields of /proc/<pid>/stat after the name, counted from the state (0): user and system
// time of the process, then of its reaped children, in clock ticks.
constexpr int kUserTimeField = 11;
constexpr int kTimeFields = 4;
// A family deeper than this is a fork bomb, not a bot.
constexpr int kDeepestDescent = 16;

QByteArray readProcFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    ::close(fd);
    return text;
}

QByteArray procPath(qint64 pid, const char *name)
{
    return "/proc/" + QByteArray::number(pid) + '/' + name;
}

std::optional<qint64> ticksOf(const QByteArray &stat)
{
    // The name stands in parentheses and may hold any character, ")" too.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < kUserTimeField + kTimeFields)
        return std::nullopt;
    qint64 ticks = 0;
    for (int i = kUserTimeField; i < kUserTimeField + kTimeFields; ++i)
        ticks += fields.at(i).toLongLong();
    return ticks;
}

std::optional<qint64> peakOf(const QByteArray &status)
{
    const qsizetype at = status.indexOf("VmHWM:");
    if (at < 0)
        return std::nullopt;
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + 6, end < 0 ? -1 : end - at - 6).trimmed().split(' ').value(0).toLongLong();
}

// False when the process is gone.
bool addFamily(qint64 pid, int depth, qint64 *ticks, ProcessUsage *usage)
{
    const std::optional<qint64> own = ticksOf(readProcFile(procPath(pid, "stat")));
    if (!own)
        return false;
    *ticks += *own;
    if (const std::optional<qint64> peak = peakOf(readProcFile(procPath(pid, "status"))))
        usage->peakMemoryKb = usage->peakMemoryKb.value_or(0) + *peak;
    if (depth >= kDeepestDescent)
        return true;
    const QByteArray children =
        readProcFile("/proc/" + QByteArray::number(pid) + "/task/" + QByteArray::number(pid) + "/children");
    for (const QByteArray &child : children.split(' '))
        if (const qint64 id = child.trimmed().toLongLong(); id > 0)
            addFamily(id, depth + 1, ticks, usage);
    return true;
}

} // namespace

std::optional<ProcessUsage> readUsage(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    qint64 ticks = 0;
    ProcessUsage usage;
    if (!addFamily(pid, 0, &ticks, &usage))
        return std::nullopt;
    usage.processorSeconds = static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return usage;
}
