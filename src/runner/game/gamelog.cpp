/*
 * Sends each log line two ways: to the tournament's files, tagged when m_tagged is set, and to the
 * game's own file, untagged. Both copies carry the one date prefix taken at the start of log(), so
 * they agree on the time. The own files are opened by the first write that needs them. Both share
 * m_failed, so trouble with one ends writing to the other as well.
 */
#include "runner/game/gamelog.h"

#include "model/printable.h"
#include "runner/records/loglines.h"
#include "runner/records/tournamentfiles.h"

#include <QDir>

namespace {

constexpr char kLineEnd[] = "\r\n";

} // namespace

QString GameLog::log(const QString &text)
{
    const QByteArray prefix = m_files.datePrefix();
    m_files.logDated(prefix, m_tagged ? taggedLogText(text, m_game.tag()) : text);
    const QByteArray line = format(LogLine{prefix, printableText(text).toLocal8Bit()});
    write(m_log, QStringLiteral(".txt"), line + kLineEnd);
    // Decoded from the bytes just formatted, so the caller gets the text as the local encoding
    // left it, even when no own file is kept.
    return QString::fromLocal8Bit(line);
}

void GameLog::logEmptyLines(int count)
{
    m_files.logEmptyLines(count);
    for (int i = 0; i < count; ++i)
        write(m_log, QStringLiteral(".txt"), kLineEnd);
}

void GameLog::keepCentres(const QByteArray &lines)
{
    write(m_centres, QStringLiteral("-centers.txt"), lines);
}

QFile *GameLog::open(std::unique_ptr<QFile> &file, const QString &suffix)
{
    if (file)
        return file.get();
    const QString path = QDir(m_folder).filePath(m_game.fileStem() + suffix);
    if (!QDir().mkpath(m_folder)) {
        m_failed = true;
        if (m_onTrouble)
            m_onTrouble(
                QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(m_folder)));
        return nullptr;
    }
    file = std::make_unique<QFile>(path);
    // Unbuffered, as the tournament's records: each line goes to the operating system at once.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_failed = true;
        if (m_onTrouble)
            m_onTrouble(QStringLiteral("cannot create %1: %2")
                            .arg(QDir::toNativeSeparators(path), file->errorString()));
        // A QFile that did not open must not stay here, since the check at the top returns
        // whatever file is held.
        file.reset();
        return nullptr;
    }
    return file.get();
}

void GameLog::write(std::unique_ptr<QFile> &file, const QString &suffix, const QByteArray &bytes)
{
    if (m_folder.isEmpty() || m_failed)
        return;
    QFile *target = open(file, suffix);
    // A null target has already been reported by open(). A short count is a failure just as -1 is.
    if (!target || target->write(bytes) == bytes.size())
        return;
    m_failed = true;
    if (m_onTrouble)
        m_onTrouble(QStringLiteral("cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(target->fileName()), target->errorString()));
}
