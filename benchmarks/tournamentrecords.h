#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a one-round tournament's log and results say about its attempts, and whether the two
// agree: every game recorded once, by the attempt that ended, and every time-out replayed.
struct RecordsReview
{
    // Attempts the log shows started, and those of them that timed out.
    int launches = 0;
    int timedOut = 0;
    // The log ends the tournament with " - Ending Tournament".
    bool completed = false;
    // One line per fault found; empty when the check holds.
    QStringList resultFaults;
    QStringList replayFaults;
};

// Reads log.txt and results.txt of a tournament of one round of `games` games. The attempt
// that ended is the one whose " - Starting ..." line is followed by its " - Ending ..." line
// rather than by " - Game Timed Out".
RecordsReview reviewRecords(const QByteArray &log, const QByteArray &results, int games);
