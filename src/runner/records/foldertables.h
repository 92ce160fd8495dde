#pragma once

#include <QString>

// standings.txt, stats.csv and report.html worked out anew from a tournament folder's records
// (results.txt, centers.txt where kept, problems.txt), as a tournament writes them after its last
// game: for rokal-cli --report and for a merged folder. False, with *error, when results.txt
// cannot be read or a table cannot be written.
bool writeFolderTables(const QString &folder, QString *error);
