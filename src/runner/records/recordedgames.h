#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One game as results.txt and debug.txt record it: the try that finished and its summary.
struct RecordedGame
{
    // 0, 0, 0 for a summary with no entries, which gives no result lines to name its game.
    int round = 0;
    int game = 0;
    int attempt = 0;
    GameSummary summary;
};

// The finished games of a folder, from the whole of results.txt and debug.txt checked against
// each other: every debug line is a summary as Rokal records it, and, in the same order, each
// summary a real game can give (summaryrules.h) is followed in results.txt by exactly the lines
// it gives, byte for byte; a summary no real game gives ended a failed try and has none.
// Nothing else may be in either file. Empty, with *problem saying where the files disagree.
// The work is one pass over each file.
std::optional<QList<RecordedGame>> readRecordedGames(const QByteArray &results, const QByteArray &debug,
                                                     QString *problem);

// The file's lines without their CR LF; the text after the last CR LF, if any, is left out.
QList<QByteArray> wholeLines(const QByteArray &bytes);
