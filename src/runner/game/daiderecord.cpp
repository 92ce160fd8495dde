/*
 * Writes a game's messages to a file line by line, up to a size limit. After open(), messages and
 * seat notes all pass through write(), which keeps the count of bytes in m_written and sets m_full
 * once the record must stop. From then on calls do nothing until the next open() resets both.
 */
#include "runner/game/daiderecord.h"

#include "daide/gamerecord.h"
#include "daide/tokentext.h"

#include <QDir>

namespace {

const QByteArray kDropped = "[Rokal: the record past this point was dropped, the file being full]\r\n";

} // namespace

bool DaideRecord::open(const QString &folder, const QString &fileName, QString *error)
{
    // A QFile must not be given a new name while it is open, so an earlier record is closed first.
    close();
    m_written = 0;
    m_full = false;
    m_clock.start();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the folder %1 could not be made").arg(folder);
        return false;
    }
    m_file.setFileName(QDir(folder).filePath(fileName));
    // Without a buffer, write() reports at once how much of a line was taken, which the check in
    // write() needs.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = m_file.errorString();
        return false;
    }
    return true;
}

void DaideRecord::received(const QByteArray &message)
{
    if (isOpen() && !m_full)
        write('<', messageText(message));
}

void DaideRecord::sent(const QByteArray &message)
{
    if (isOpen() && !m_full)
        write('>', messageText(message));
}

void DaideRecord::noteSeats(const QStringList &names)
{
    if (isOpen() && !m_full)
        write('#', seatsNote(names));
}

void DaideRecord::close()
{
    if (m_file.isOpen())
        m_file.close();
}

void DaideRecord::write(char direction, const QByteArray &text)
{
    const QByteArray line = formatRecordLine({m_clock.elapsed(), direction, text});
    if (m_written + line.size() > kMostBytes) {
        m_full = true;
        m_file.write(kDropped);
        return;
    }
    // A line the disk did not take whole is cut back, so the record holds whole lines only; the
    // game goes on without the rest of its record.
    const qint64 written = m_file.write(line);
    if (written != line.size()) {
        // m_written counts whole lines only, so it is the length to cut back to.
        m_file.resize(m_written);
        m_full = true;
        return;
    }
    m_written += written;
}
