#pragma once

#include <QString>

// rokal-cli --report FOLDER: writes report.html, stats.csv and standings.txt again from the
// folder's records and prints the standings and the figures with their intervals, as at the end
// of a tournament. Returns the exit status: 0 written, 2 when the folder holds no results.txt,
// 1 when a file cannot be written.
int writeReportAgain(const QString &folder);
