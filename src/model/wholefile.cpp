#include "model/wholefile.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool syncedToDisk(const QFileDevice &file, QString *reason)
{
    if (::fsync(file.handle()) == 0 || errno == EINVAL)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    const qint64 written = file.write(bytes);
    if (written == bytes.size())
        return true;
    *reason = file.errorString();
    if (written < 0)
        return false;
    // A write cut short carries no reason; trying the rest once more gives the system's own.
    const qint64 rest = bytes.size() - written;
    if (::write(file.handle(), bytes.constData() + written, static_cast<size_t>(rest)) == rest) {
        file.seek(file.pos() + rest);
        return true;
    }
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile file(path);
    QString reason;
    // Unbuffered, so that no write is left for the commit, which would rename the file over the
    // old one even when that last write fails.
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!opened)
        reason = file.errorString();
    if (opened && writeAll(file, bytes, &reason) && syncedToDisk(file, &reason) && file.commit())
        return true;
    if (reason.isEmpty())
        reason = file.errorString();
    file.cancelWriting();
    *why = reason;
    return false;
}

std::optional<QByteArray> readSmallFile(const QString &path, qint64 limit, const QString &what,
                                        QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the %1 %2: %3").arg(what, path, file.errorString());
        return std::nullopt;
    }
    // One byte past the limit tells a file that is too large from one that just fits, also for
    // a file whose size the system does not know in advance.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        *error =
            QStringLiteral("the %1 %2 is larger than %3 bytes, which no %1 is").arg(what, path).arg(limit);
        return std::nullopt;
    }
    return bytes;
}
