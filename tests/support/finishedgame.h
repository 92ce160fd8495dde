#pragma once

#include "daide/reports.h"
#include "runner/records/debugline.h"
#include "runner/records/resultline.h"
#include "support/daidemessages.h"

#include <QByteArray>

// The records that a finished game leaves, as Rokal writes them: the result lines of a standard
// game's summary in results.txt and the summary itself in debug.txt, each line with CR LF. A
// folder made by hand from these resumes; one made of anything else is refused.
struct FinishedGame
{
    QByteArray results;
    QByteArray debug;
};

inline QByteArray standardSummary()
{
    return daidetest::smr(2, 1901, daidetest::sevenEntries());
}

inline FinishedGame finishedGame(int round, int game, int attempt)
{
    const QByteArray summary = standardSummary();
    return {resultLines(round, game, attempt, readSummary(summary)), format(DebugLine{summary}) + "\r\n"};
}
