/*
 * Builds the tables from a tournament folder's records, writes the report files from them and
 * prints the same tables to the terminal. Failures go to stderr with a status that tells reading
 * from writing.
 */
#include "cli/reportcommand.h"

#include "cli/standingstable.h"
#include "runner/records/foldertables.h"
#include "runner/records/standingsfile.h"

#include <QDir>

#include <cstdio>

namespace {

constexpr int kWritten = 0;
constexpr int kCannotWrite = 1;
constexpr int kNoTournament = 2;

} // namespace

int writeReportAgain(const QString &folder)
{
    QString error;
    const std::optional<FolderTables> tables = folderTables(folder, &error);
    // Writing is tried only after a successful read, so tables tells which step failed: empty
    // gives 2, filled gives 1.
    if (!tables || !writeFolderTables(folder, *tables, &error)) {
        std::fputs(qPrintable(QStringLiteral("rokal-cli: %1\n").arg(error)), stderr);
        return tables ? kCannotWrite : kNoTournament;
    }
    const QString bots = botsTable(tables->bots);
    const QString report = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("report.html")));
    const QString standings =
        alignedTable(csvRows(QString::fromUtf8(standingsText(tables->standings.rows()))));
    // The blank line before the bots table is added only when that table has text.
    std::fputs(qPrintable(QStringLiteral("Wrote %1\n\n").arg(report) + standings + QLatin1Char('\n') +
                          intervalsTable(tables->report.table) +
                          (bots.isEmpty() ? QString() : QLatin1Char('\n') + bots)),
               stdout);
    return kWritten;
}
