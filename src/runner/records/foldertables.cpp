#include "runner/records/foldertables.h"

#include "runner/records/reportcontents.h"
#include "runner/records/reporthtml.h"
#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"

#include <QDir>
#include <QFile>

bool writeFolderTables(const QString &folder, QString *error)
{
    const QDir dir(folder);
    if (!QFile::exists(dir.filePath(QStringLiteral("results.txt")))) {
        if (error)
            *error = QStringLiteral("%1 holds no results.txt").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const ReportContents contents = reportFromFolder(folder);
    Standings standings;
    for (const ReportGame &game : contents.games)
        standings.addGame(game.summary);
    return writeStandingsFile(dir.filePath(QStringLiteral("standings.txt")), standingsText(standings.rows()),
                              error) &&
           writeStandingsFile(dir.filePath(QStringLiteral("stats.csv")), statisticsText(contents.table),
                              error) &&
           writeReport(folder, contents, error);
}
