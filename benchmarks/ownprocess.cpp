/*
 * Reads from /proc what the kernel tells of this process and others. Memory and parentage both
 * come from a status file, read whole and searched for one key: VmRSS gives the resident size, and
 * PPid, compared with this process's id, picks out the children. Open descriptors come from the
 * links in /proc/self/fd instead. Nothing is kept between calls, so each answer is a fresh look. A
 * status file that cannot be read counts as empty, which leads to no figure or to a process left
 * out.
 */
#include "ownprocess.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The value of one "Key:\tvalue" line of a /proc status file, or an empty array.
QByteArray statusField(const QByteArray &status, const QByteArray &key)
{
    for (const QByteArray &line : status.split('\n')) {
        // The colon keeps a key from matching a longer one that begins the same way.
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// The VmRSS line of a /proc status file, in KiB.
std::optional<qint64> residentOf(const QString &statusPath)
{
    const QByteArray field = statusField(readProcFile(statusPath), "VmRSS");
    bool ok = false;
    // The field reads like "5120 kB", of which the first word gives 5120. A missing line leaves an
    // empty word, which fails to convert.
    const qint64 kib = field.split(' ').value(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return kib;
}

// Keeps "." and ".." and, under /proc, names such as "self" out of the lists.
bool isNumber(const char *name)
{
    if (*name == '\0')
        return false;
    for (const char *c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

} // namespace

QStringList openDescriptors()
{
    QStringList descriptors;
    DIR *directory = ::opendir("/proc/self/fd");
    if (!directory)
        return descriptors;
    const int own = ::dirfd(directory);
    QList<int> numbers;
    while (const dirent *entry = ::readdir(directory)) {
        if (!isNumber(entry->d_name))
            continue;
        const int number = QByteArray(entry->d_name).toInt();
        if (number != own)
            numbers.append(number);
    }
    // Sorted as numbers, so 10 comes after 9 and not after 1.
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
        char target[PATH_MAX];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(number);
        // readlink adds no closing zero, so the target is cut by the returned size; a failure
        // shows as "?".
        const ssize_t size = ::readlink(link.constData(), target, sizeof target);
        descriptors.append(QStringLiteral("%1 -> %2")
                               .arg(number)
                               .arg(size < 0 ? QStringLiteral("?")
                                             : QString::fromLocal8Bit(target, static_cast<qsizetype>(size))));
    }
    ::closedir(directory);
    return descriptors;
}

QList<ChildProcess> childProcesses()
{
    QList<ChildProcess> children;
    const QByteArray self = QByteArray::number(static_cast<qint64>(::getpid()));
    DIR *directory = ::opendir("/proc");
    if (!directory)
        return children;
    while (const dirent *entry = ::readdir(directory)) {
        if (!isNumber(entry->d_name))
            continue;
        const QString base = QStringLiteral("/proc/") + QLatin1String(entry->d_name);
        // A process that ends meanwhile has no status left to read and is simply not counted.
        if (statusField(readProcFile(base + QStringLiteral("/status")), "PPid") != self)
            continue;
        // The name is a second read, so it is empty if the process ends between the two.
        children.append({QByteArray(entry->d_name).toLongLong(),
                         QString::fromLocal8Bit(readProcFile(base + QStringLiteral("/comm")).trimmed())});
    }
    ::closedir(directory);
    return children;
}

std::optional<qint64> residentKiB()
{
    return residentOf(QStringLiteral("/proc/self/status"));
}

std::optional<qint64> residentKiB(qint64 pid)
{
    return residentOf(QStringLiteral("/proc/%1/status").arg(pid));
}
