#include "cli/reportcommand.h"

#include "cli/standingstable.h"
#include "runner/records/foldertables.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kWritten = 0;
constexpr int kCannotWrite = 1;
constexpr int kNoTournament = 2;

} // namespace

int writeReportAgain(const QString &folder)
{
    QString error;
    const bool hasResults = QFile::exists(QDir(folder).filePath(QStringLiteral("results.txt")));
    if (!writeFolderTables(folder, &error)) {
        std::fputs(qPrintable(QStringLiteral("rokal-cli: %1\n").arg(error)), stderr);
        return hasResults ? kCannotWrite : kNoTournament;
    }
    std::fputs(
        qPrintable(QStringLiteral("Wrote %1\n\n")
                       .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("report.html"))))),
        stdout);
    std::fputs(qPrintable(standingsTable(folder) + QLatin1Char('\n') + intervalsTable(folder)), stdout);
    return kWritten;
}
