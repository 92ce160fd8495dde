#pragma once

#include "runner/tournament/statistics.h"

class QTableWidget;
class QWidget;

// The Standings page's three grids of statistics, filled from one table so that they agree with
// stats.csv: the same figures, written the same way.

// A read-only grid in the page's colours, named for the tests.
QTableWidget *statisticsGrid(QWidget *parent, const char *objectName);

// One row per entrant: Rank, Name, Version, Games, Solo %, Leader %, Survivor %, Centres, the mean
// score under each system, and the chosen system's 95 % interval. Sortable by any column.
void fillStatistics(QTableWidget *grid, const StatisticsTable &table);

// The likelihood that the row's entrant's true mean exceeds the column's, coloured from red (surely
// lower) through white to green (surely higher); empty where it cannot be told.
void fillSuperiority(QTableWidget *grid, const StatisticsTable &table);

// One row per entrant and a last row "All": the mean score as each power, with the games in
// brackets ("0.250 (3)"); empty where the entrant never played the power.
void fillPowerScores(QTableWidget *grid, const StatisticsTable &table);
