#pragma once

#include "runner/cluster/fragmentset.h"

#include <QString>

// Builds the tournament folder into from the fragments of set, as one machine playing the
// same games would have left it: log.txt with the tournament's and the rounds' lines around
// each game's own, the other records (results.txt, debug.txt, centers.txt, moves.txt,
// problems.txt and any other the fragments hold) as the fragments' lines in round and game
// order, each game's own files in their folders, tournament.ini, and standings.txt, stats.csv and report.html
// worked out from the merged results. The folder is made under a temporary name and renamed when whole,
// so on failure (into exists already, a file cannot be read or written) nothing is left and
// *error says why.
bool writeMergedFolder(const FragmentSet &set, const QString &into, QString *error);
