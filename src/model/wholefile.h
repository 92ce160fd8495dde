#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFileDevice;

// Writes all of bytes at the file's position; false, with the system's reason, when the disk
// takes less (a full disk, a file past its size limit, a device error).
bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *reason);

// Hands what was written to the disk, as a save must before its rename: some file systems report
// a lost write only here. A file system that cannot sync says so with EINVAL, which is no loss.
bool syncedToDisk(const QFileDevice &file, QString *reason);

// Replaces the file at path with bytes in one step, through a temporary file renamed over it: a
// reader sees the old file or the new one, never part of either. Every write is checked,
// including the last buffered one and the hand-over to the disk, before the new file takes the
// old one's place; on any failure the old file stays as it was and *why holds the system's reason.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *why);

// Plan and settings files are a few kilobytes; a file far above that is no file Rokal wrote,
// and reading it whole would cost memory in proportion to whatever was put there.
constexpr qint64 kLargestSettingsFile = 1024 * 1024;

// The whole file, when it is no larger than limit; otherwise nothing, and *error says why, naming
// the file as what: "cannot read the plan p: No such file or directory", "the plan p is larger
// than 1048576 bytes, which no plan is".
std::optional<QByteArray> readSmallFile(const QString &path, qint64 limit, const QString &what,
                                        QString *error);
