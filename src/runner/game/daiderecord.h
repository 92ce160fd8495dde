#pragma once

#include "runner/records/tournamentfiles.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

// The record of one game try as it goes (see daide/gamerecord.h): each message the observer
// received or sent becomes a whole line at once, with its time since the try began. A record
// stops at the cap of log.txt and the game's other files (kLargestLogFile) with a line of its
// own format saying the rest was dropped, so a server's flood costs a bounded file.
class DaideRecord
{
public:
    static constexpr qint64 kMostBytes = kLargestLogFile;

    // Makes the folder when needed and the file inside it; the clock starts now. On failure the
    // record stays closed (the game goes on without it) and *error says why.
    bool open(const QString &folder, const QString &fileName, QString *error);
    void received(const QByteArray &message);
    void sent(const QByteArray &message);
    void noteSeats(const QStringList &names);
    void close();
    bool isOpen() const { return m_file.isOpen(); }

private:
    void write(char direction, const QByteArray &text);

    QFile m_file;
    QElapsedTimer m_clock;
    qint64 m_written = 0;
    bool m_full = false;
};
