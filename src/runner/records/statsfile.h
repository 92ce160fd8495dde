#pragma once

#include "runner/tournament/statistics.h"

#include <QByteArray>

// The system stats.csv, the report and rokal-cli measure by: the tournament's own, as in standings.txt.
constexpr ScoringSystem kRecordedScoring = ScoringSystem::DrawSize;

// stats.csv: a header line, then one line per entrant in rank order and a last line "All" for every
// seat of every game together, CR LF after every line, fields quoted as in standings.txt:
// Rank,Name,Version,Games,Solo %,Leader %,Survivor %,Mean Centres, the mean score under each system,
// then for the table's system the interval's method, its low and high ends, the games and mean as
// each power (AUS Games,AUS Draw-Size,...), and the likelihood of superiority over each row's entrant
// (Over Row 1,...). A field with nothing to say is empty. When an entrant is a configured bot that a
// relay saw play, a Bot column follows Rank.
QByteArray statisticsText(const StatisticsTable &table);

// A share as a percentage with one decimal: "14.3".
QByteArray percentText(double share);

// "Bootstrap", "Normal", or empty where there is no interval.
QByteArray intervalMethodName(IntervalMethod method);
