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
    explicit LineFollower(QString path) : m_path(std::move(path)) {}

    QStringList newLines();

private:
    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_partial;
};
