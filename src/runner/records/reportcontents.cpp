/*
 * Rebuilds what the report shows from the text files of a tournament folder. reportFromFolder
 * collects the games first, since the statistics are worked out from their summaries, and then
 * adds the problems and the bots. Each game comes from results.txt and is joined to its centre
 * history by round, game and try. A results.txt, centers.txt or problems.txt that cannot be opened
 * reads as empty, so its part of the report is empty too.
 */
#include "runner/records/reportcontents.h"

#include "runner/records/resultsreader.h"
#include "runner/records/seatsfile.h"
#include "runner/records/statsfile.h"
#include "runner/records/tournamentini.h"
#include "runner/tournament/botstally.h"

#include <QDir>
#include <QFile>

namespace {

// Round, game, try, year, owner, province.
constexpr qsizetype kCentreFields = 6;

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::map<TryKey, QList<YearCentres>> centresFromRecord(const QByteArray &text)
{
    // For each try, each year's owner of each province, the latest report's.
    std::map<TryKey, std::map<int, std::map<int, int>>> owners;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // The count must match exactly, which also drops the empty piece after the last newline.
        if (fields.size() != kCentreFields)
            continue;
        const TryKey key{fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).toInt()};
        // The line "1,2,1,1905,3,17" stores owner 3 for province 17 in 1905 of round 1, game 2,
        // try 1. The nested maps also leave the years sorted for the chart.
        owners[key][fields.at(3).toInt()][fields.at(5).toInt()] = fields.at(4).toInt();
    }
    std::map<TryKey, QList<YearCentres>> histories;
    for (const auto &[key, years] : owners) {
        QList<YearCentres> &history = histories[key];
        for (const auto &[year, provinces] : years) {
            QList<CentreOwnership> centres;
            for (const auto &[province, owner] : provinces)
                centres.append({owner, province});
            history.append({year, centresPerPower(centres)});
        }
    }
    return histories;
}

QStringList problemLines(const QString &folder)
{
    const QString text = QString::fromUtf8(contentsOf(QDir(folder).filePath(QStringLiteral("problems.txt"))));
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Splitting at "\n" leaves the "\r" of a Windows line ending, which trimming removes.
    for (QString &line : lines)
        line = line.trimmed();
    // SkipEmptyParts does not catch a line of blanks or a lone "\r"; those become empty only after
    // the trimming.
    lines.removeAll(QString());
    return lines;
}

QList<ReportGame> gamesFromFolder(const QString &folder)
{
    const QDir dir(folder);
    const std::map<TryKey, QList<YearCentres>> centres =
        centresFromRecord(contentsOf(dir.filePath(QStringLiteral("centers.txt"))));
    const SeatsByTry seats = seatsByTry(seatRecordsOfFolder(folder));
    QList<ReportGame> games;
    for (const RecordedGame &recorded :
         recordedGames(contentsOf(dir.filePath(QStringLiteral("results.txt"))))) {
        ReportGame game{recorded.round, recorded.game, recorded.attempt, recorded.summary, {}};
        // A try without centre records keeps an empty history, which the page replaces with a
        // note.
        const auto found = centres.find({recorded.round, recorded.game, recorded.attempt});
        if (found != centres.end())
            game.history = found->second;
        nameEntrants(game.summary, seats, recorded.round, recorded.game, recorded.attempt);
        games.append(game);
    }
    return games;
}

BotsTable botsFromFolder(const QString &folder)
{
    BotsTally tally;
    QString error;
    // Without a readable tournament.ini no names are set, and the table rests on the seat records
    // alone.
    if (const std::optional<TournamentIni> ini = TournamentIni::read(folder, &error)) {
        QStringList names;
        for (const Bots::Entry &bot : ini->setup.objBots)
            names.append(bot->Name());
        tally.setBots(names);
    }
    for (const SeatRecord &seat : seatRecordsOfFolder(folder))
        tally.add(seat);
    return tally.table();
}

ReportContents reportFromFolder(const QString &folder)
{
    ReportContents contents;
    contents.tournament = QDir(folder).dirName();
    contents.games = gamesFromFolder(folder);
    Statistics statistics;
    // These summaries have already been through nameEntrants in gamesFromFolder. as_const keeps
    // the loop from detaching the shared list.
    for (const ReportGame &game : std::as_const(contents.games))
        statistics.addGame(game.summary);
    contents.table = statistics.table(kRecordedScoring);
    contents.problems = problemLines(folder);
    contents.bots = botsFromFolder(folder);
    return contents;
}
