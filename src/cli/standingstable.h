#pragma once

#include "runner/tournament/botstable.h"
#include "runner/tournament/statistics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of a CSV text, fields quoted as RFC 4180 allows ("a, b", "say ""hi"""), lines
// ended by CR LF or LF. A quote left open takes the rest of the text into its field.
QList<QStringList> csvRows(const QString &text);

// The rows as a table for the terminal: columns padded to their widest cell, numbers to the
// right, two blanks between columns; one line per row, each ended by "\n".
QString alignedTable(const QList<QStringList> &rows);

// The figures per game with their 95 % intervals as stats.csv writes them, as an aligned table:
// Rank, Name, Version, Games, Solo %, Leader %, Survivor %, the table's mean score and its
// interval's low and high ends, one row per entrant and the row "All"; empty when no game counted.
QString intervalsTable(const StatisticsTable &table);

// bots.txt as an aligned table; empty when no bot has played a seat.
QString botsTable(const BotsTable &table);
