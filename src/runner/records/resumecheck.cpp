#include "runner/records/resumecheck.h"

#include "runner/records/loglines.h"

#include <QDir>
#include <QFile>

namespace {

// The files of a folder in the order their problems are named.
QStringList recordFiles(const TournamentIni &ini)
{
    QStringList files = {QStringLiteral("log.txt"), QStringLiteral("results.txt"),
                         QStringLiteral("debug.txt")};
    if (ini.general.bLogCenters)
        files << QStringLiteral("centers.txt");
    if (ini.general.bLogMoves)
        files << QStringLiteral("moves.txt");
    return files;
}

std::optional<QByteArray> contents(const QDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QList<QByteArray> wholeLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

// The game after the last finished one; empty when that was the tournament's last.
std::optional<std::pair<qint16, qint16>> nextGame(const TournamentIni &ini)
{
    qint16 round = ini.iRound == 0 ? 1 : ini.iRound;
    qint16 game = static_cast<qint16>(ini.iGame + 1);
    while (round <= ini.general.iRounds && game > ini.setup.lNumGames.at(static_cast<size_t>(round - 1))) {
        ++round;
        game = 1;
    }
    if (round > ini.general.iRounds)
        return std::nullopt;
    return std::make_pair(round, game);
}

// The round and game a results line names; 0 and 0 for a line that names none.
std::pair<qint16, qint16> gameOf(const QByteArray &resultLine)
{
    const QList<QByteArray> fields = resultLine.split(',');
    if (fields.size() < 2)
        return {0, 0};
    return {static_cast<qint16>(fields.at(0).toInt()), static_cast<qint16>(fields.at(1).toInt())};
}

// Whether the game is one of those finished: up to the last finished game in the plan's order,
// or one of the round that goes on finished after it.
bool isFinished(const TournamentIni &ini, std::pair<qint16, qint16> game)
{
    if (game.first < 1 || game.second < 1)
        return false;
    if (game <= std::make_pair(ini.iRound, ini.iGame))
        return true;
    const auto next = nextGame(ini);
    return next && game.first == next->first && ini.endedAfter.contains(game.second);
}

// Counts the game as finished: the last finished one moves on over every game finished after it.
void takeAsFinished(TournamentIni &ini, std::pair<qint16, qint16> game)
{
    const auto next = nextGame(ini);
    if (!next || game.first != next->first || isFinished(ini, game))
        return;
    ini.endedAfter << game.second;
    for (auto after = nextGame(ini); after && ini.endedAfter.removeOne(after->second); after = nextGame(ini))
        std::tie(ini.iRound, ini.iGame) = *after;
}

// The games finished after the last finished one lie in the round that goes on, after its next game.
bool endedAfterFits(const TournamentIni &ini)
{
    const auto next = nextGame(ini);
    for (const qint16 game : ini.endedAfter)
        if (!next || game <= next->second ||
            game > ini.setup.lNumGames.at(static_cast<size_t>(next->first - 1)))
            return false;
    return true;
}

struct LogFacts
{
    QMap<qint16, qint16> lastTries;
    bool roundStarted = false;
    bool previousRoundEnded = false;
};

LogFacts readLog(const QList<QByteArray> &log, qint16 round)
{
    const QString roundStart = QStringLiteral(" - Starting Round %1 of ").arg(round);
    const QString previousEnd = QStringLiteral(" - Ending Round %1 of ").arg(round - 1);
    LogFacts facts;
    for (const QByteArray &bytes : log) {
        const std::optional<LogLine> logLine = parseLogLine(bytes);
        if (!logLine)
            continue;
        const QString line = QString::fromLocal8Bit(logLine->text);
        const std::optional<GameLogLine> game = parseGameLogLine(line);
        if (game && game->event == GameLogLine::Event::Starting && game->round == round)
            facts.lastTries[static_cast<qint16>(game->game)] = static_cast<qint16>(game->attempt);
        facts.roundStarted = facts.roundStarted || line.startsWith(roundStart);
        facts.previousRoundEnded = facts.previousRoundEnded || line.startsWith(previousEnd);
    }
    return facts;
}

FolderCheck refused(const QString &problem, const QStringList &cutFiles = {})
{
    return {std::nullopt, problem, cutFiles};
}

} // namespace

QString ResumePoint::description() const
{
    return QStringLiteral("Round %1, Game %2 of %3: %4 of %5 games played")
        .arg(iRound)
        .arg(iGame)
        .arg(ini.setup.lNumGames.at(static_cast<size_t>(iRound - 1)))
        .arg(ini.gamesFinished())
        .arg(ini.totalGames());
}

FolderCheck checkTournamentFolder(const QString &folder)
{
    const QDir dir(folder);
    QString error;
    std::optional<TournamentIni> ini = TournamentIni::read(folder, &error);
    if (!ini)
        return refused(error);

    QMap<QString, QByteArray> files;
    QStringList cut;
    for (const QString &name : recordFiles(*ini)) {
        const std::optional<QByteArray> bytes = contents(dir, name);
        if (!bytes)
            return refused(QStringLiteral("%1 is missing").arg(name));
        if (!bytes->isEmpty() && !bytes->endsWith("\r\n"))
            cut << name;
        files.insert(name, *bytes);
    }
    if (!cut.isEmpty())
        return refused(QStringLiteral("The last line of %1 is cut short").arg(cut.join(QStringLiteral(", "))),
                       cut);

    const QList<QByteArray> results = wholeLines(files.value(QStringLiteral("results.txt")));
    // The summary's records are written before tournament.ini is: one more game in debug.txt
    // is the game that finished just before the interruption, the one results.txt ends with.
    const QList<QByteArray> debug = wholeLines(files.value(QStringLiteral("debug.txt")));
    if (debug.size() == ini->gamesFinished() + 1 && !results.isEmpty())
        takeAsFinished(*ini, gameOf(results.last()));
    if (!endedAfterFits(*ini))
        return refused(QStringLiteral("tournament.ini names a game the tournament does not have"));
    if (debug.size() != ini->gamesFinished())
        return refused(QStringLiteral("debug.txt does not hold the games that tournament.ini names"));
    if (results.isEmpty() ? ini->gamesFinished() > 0 : !isFinished(*ini, gameOf(results.last())))
        return refused(QStringLiteral("results.txt does not end with a game that tournament.ini names"));

    const auto next = nextGame(*ini);
    if (!next)
        return refused(QStringLiteral("Every game of this tournament has been played"));
    ResumePoint point;
    point.iRound = next->first;
    point.iGame = next->second;
    const LogFacts log = readLog(wholeLines(files.value(QStringLiteral("log.txt"))), point.iRound);
    point.lastTries = log.lastTries;
    point.iTry = static_cast<qint16>(log.lastTries.value(point.iGame) + 1);
    // A round with a finished game has started, whatever its log says.
    point.roundStarted = log.roundStarted || point.iGame > 1 || !ini->endedAfter.isEmpty();
    point.previousRoundEnded = point.iRound == 1 || log.previousRoundEnded;
    point.ini = std::move(*ini);
    return {std::move(point), QString(), {}};
}

bool dropCutLine(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || bytes.endsWith("\r\n"))
        return true;
    const qsizetype end = bytes.lastIndexOf("\r\n");
    if (!file.resize(end < 0 ? 0 : end + 2)) {
        *error = QStringLiteral("cannot shorten %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
