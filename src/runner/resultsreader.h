#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QList>

// The game summaries that the lines of results.txt were written from, one for each game try in
// the order of the file, so that the standings of an interrupted tournament can be made again.
// A name keeps its commas: a line's fields are counted from both ends, and the version is the
// field before the centres. A line that is not a result is passed over.
QList<GameSummary> summariesInResults(const QByteArray &results);
