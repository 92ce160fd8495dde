#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Follows a text file that another part of the program appends to, line by line: each call
// hands over the lines completed since the last one, without their line ends. A file that does
// not exist yet has no lines; a line still being written waits for its end.
class LineFollower
{
public:
    // Lines before the byte offset start are not handed over.
    explicit LineFollower(QString path, qint64 start = 0) : m_path(std::move(path)), m_offset(start) {}

    QStringList newLines();

private:
    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_partial;
};
