#pragma once

#include "runner/records/reportcontents.h"
#include "runner/tournament/botstable.h"
#include "runner/tournament/standings.h"

#include <QString>

#include <optional>

// standings.txt, stats.csv, report.html and bots.txt worked out anew from a tournament folder's records
// (results.txt, centers.txt where kept, problems.txt), as a tournament writes them after its last
// game: for rokal-cli --report and for a merged folder.
struct FolderTables
{
    Standings standings;
    ReportContents report;
    // From seats.txt, with a row for each bot tournament.ini configures.
    BotsTable bots;
};

// The tables of the folder's records; none, with *error, when it holds no results.txt.
std::optional<FolderTables> folderTables(const QString &folder, QString *error);

// Writes the four files into the folder; false, with *error, when one cannot be written.
bool writeFolderTables(const QString &folder, const FolderTables &tables, QString *error);

// Both steps.
bool writeFolderTables(const QString &folder, QString *error);
