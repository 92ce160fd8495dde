#pragma once

#include "runner/game/livegame.h"
#include "runner/tournament/botstable.h"
#include "runner/tournament/statistics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <tuple>

// What report.html shows: the statistics, every game that reached a summary with its centres by
// year, each configured bot's failed tries, and the tournament's problems.

struct ReportGame
{
    int round = 0;
    int game = 0;
    int attempt = 0;
    GameSummary summary;
    QList<YearCentres> history; // empty where the centres by year were not kept
};

struct ReportContents
{
    QString tournament;
    StatisticsTable table;
    QList<ReportGame> games;
    QStringList problems; // the lines of problems.txt
    BotsTable bots;       // as bots.txt has it
};

using TryKey = std::tuple<int, int, int>; // round, game, try

// The centres of each power by year of every try in centers.txt: within a year a later ownership
// report replaces an earlier one, as on the Game page. A line too short to be a record is skipped.
std::map<TryKey, QList<YearCentres>> centresFromRecord(const QByteArray &text);

// The lines of the folder's problems.txt; none where there is no such file.
QStringList problemLines(const QString &folder);

// The games of a tournament folder: each summary of results.txt, with its centres by year from
// centers.txt where the tournament kept one ("Log Center Ownership").
QList<ReportGame> gamesFromFolder(const QString &folder);

// Each bot of the folder's tournament.ini, in its order, and any other bot seats.txt names, with
// what seats.txt says they did.
BotsTable botsFromFolder(const QString &folder);

// Everything the report shows, worked out from a tournament folder alone.
ReportContents reportFromFolder(const QString &folder);
