#pragma once

#include "daide/reports.h"
#include "runner/records/recordedgames.h"

#include <QByteArray>
#include <QList>

// The summaries of results.txt with their tries, in the order of the file.
QList<RecordedGame> recordedGames(const QByteArray &text);

// The game summaries that results.txt records, one per game try in the order of the file, for a
// tournament that goes on in a folder it has played in before, read as resultline.h reads each
// line. Lines that are no result line are skipped.
QList<GameSummary> summariesFromResults(const QByteArray &text);

// How many games the summaries hold, each game counted once however many tries it took.
int finishedGames(const QByteArray &text);
