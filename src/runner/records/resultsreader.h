#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QList>

// One game try's summary as results.txt records it, with the try it belongs to.
struct RecordedGame
{
    int round = 0;
    int game = 0;
    int attempt = 0;
    GameSummary summary;
};

// The summaries of results.txt with their tries, in the order of the file.
QList<RecordedGame> recordedGames(const QByteArray &text);

// The game summaries that results.txt records, one per game try in the order of the file, for a
// tournament that goes on in a folder it has played in before. A line names its power's player
// by the fields between the power number and the centres; as a name or a version may hold a
// comma, the last of those fields is taken as the version and the others, commas and all, as the
// name. Lines too short to be a result are skipped.
QList<GameSummary> summariesFromResults(const QByteArray &text);

// How many games the summaries hold, each game counted once however many tries it took.
int finishedGames(const QByteArray &text);
