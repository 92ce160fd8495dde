/*
 * Works out a tournament folder's tables from its records and writes them back as four files.
 * Gathering reads the report first, feeds its games to the standings, and fills the bots table
 * from the set-up and the seat records. Writing only formats what was gathered, so a caller may do
 * the two steps apart or use the last overload for both.
 */
#include "runner/records/foldertables.h"

#include "runner/records/botsfile.h"
#include "runner/records/reporthtml.h"
#include "runner/records/seatsfile.h"
#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"
#include "runner/records/tournamentini.h"
#include "runner/tournament/botstally.h"

#include <QDir>
#include <QFile>

std::optional<FolderTables> folderTables(const QString &folder, QString *error)
{
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("results.txt")))) {
        if (error)
            *error = QStringLiteral("%1 holds no results.txt").arg(QDir::toNativeSeparators(folder));
        return std::nullopt;
    }
    FolderTables tables;
    tables.report = reportFromFolder(folder);
    for (const ReportGame &game : std::as_const(tables.report.games))
        tables.standings.addGame(game.summary);
    BotsTally bots;
    // A folder without its set-up still has the bots its seats name.
    QString unread;
    // A set-up that cannot be read does not fail the call: its message stays in unread and does
    // not reach *error.
    if (const std::optional<TournamentIni> ini = TournamentIni::read(folder, &unread))
        for (const Bots::Entry &bot : ini->setup.objBots)
            bots.setBots({bot->Name()});
    for (const SeatRecord &seat : seatRecordsOfFolder(folder))
        bots.add(seat);
    tables.bots = bots.table();
    return tables;
}

bool writeFolderTables(const QString &folder, const FolderTables &tables, QString *error)
{
    const QDir dir(folder);
    // The chain stops at the first failure, and files already written stay. If stats.csv fails,
    // standings.txt is new while report.html and bots.txt are not attempted.
    return writeStandingsFile(dir.filePath(QStringLiteral("standings.txt")),
                              standingsText(tables.standings.rows()), error) &&
           writeStandingsFile(dir.filePath(QStringLiteral("stats.csv")), statisticsText(tables.report.table),
                              error) &&
           writeReport(folder, tables.report, error) &&
           writeStandingsFile(dir.filePath(QStringLiteral("bots.txt")), botsText(tables.bots), error);
}

bool writeFolderTables(const QString &folder, QString *error)
{
    const std::optional<FolderTables> tables = folderTables(folder, error);
    return tables && writeFolderTables(folder, *tables, error);
}
