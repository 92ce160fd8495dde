/*
 * Reads what was appended since the last call and hands over the completed lines.
 */
#include "cli/linefollower.h"

#include <QFile>

QStringList LineFollower::newLines()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_offset))
        return {};
    const QByteArray bytes = file.readAll();
    m_offset += bytes.size();
    // Kept as bytes until the line end is there, so a character split between two reads is decoded
    // whole.
    m_partial += bytes;
    QStringList lines;
    qsizetype end = 0;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        QByteArray line = m_partial.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromLocal8Bit(line);
        m_partial.remove(0, end + 1);
    }
    return lines;
}
