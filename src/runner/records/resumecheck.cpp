#include "runner/records/resumecheck.h"

#include "runner/records/loglines.h"
#include "runner/records/recordedgames.h"
#include "runner/records/seatsfile.h"

#include <QDir>
#include <QFile>

#include <limits>
#include <set>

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
    LogFacts facts;
    for (const QByteArray &bytes : log) {
        const std::optional<LogLine> logLine = parseLogLine(bytes);
        if (!logLine)
            continue;
        const QString line = QString::fromLocal8Bit(logLine->text);
        const std::optional<GameLogLine> game = parseGameLogLine(line);
        if (game && game->event == GameLogLine::Event::Starting && game->round == round)
            facts.lastTries[static_cast<qint16>(game->game)] = static_cast<qint16>(game->attempt);
        const std::optional<RoundLogLine> roundLine = parseRoundLogLine(line);
        facts.roundStarted =
            facts.roundStarted ||
            (roundLine && roundLine->event == RoundLogLine::Event::Starting && roundLine->round == round);
        facts.previousRoundEnded =
            facts.previousRoundEnded ||
            (roundLine && roundLine->event == RoundLogLine::Event::Ending && roundLine->round == round - 1);
    }
    return facts;
}

// How many tries the log shows started, over every round; any number when the log reached its
// limit and dropped the rest.
qint64 triesStarted(const QList<QByteArray> &log)
{
    qint64 tries = 0;
    for (const QByteArray &bytes : log) {
        const std::optional<LogLine> line = parseLogLine(bytes);
        if (line && line->text.startsWith(logtext::kRestDropped))
            return std::numeric_limits<qint32>::max();
        const std::optional<GameLogLine> game =
            line ? parseGameLogLine(QString::fromLocal8Bit(line->text)) : std::nullopt;
        tries += game && game->event == GameLogLine::Event::Starting ? 1 : 0;
    }
    return tries;
}

// Why the recorded games are not the finished games that tournament.ini names, or nothing.
// They must be as many, each once, and a round's games all before the next round's. The
// summary's records are written before tournament.ini is: one game more than the file names is
// the game that finished just before the interruption, the last recorded.
QString gamesFault(TournamentIni &ini, const QList<RecordedGame> &recorded, const QList<QByteArray> &log)
{
    std::optional<std::pair<qint16, qint16>> last;
    for (const RecordedGame &game : recorded)
        if (game.round > 0)
            last = std::make_pair(static_cast<qint16>(game.round), static_cast<qint16>(game.game));
    if (recorded.size() == ini.gamesFinished() + 1 && last)
        takeAsFinished(ini, *last);
    if (!endedAfterFits(ini))
        return QStringLiteral("tournament.ini names a game the tournament does not have");
    if (recorded.size() != ini.gamesFinished())
        return QStringLiteral("results.txt and debug.txt hold %1 games where tournament.ini names %2")
            .arg(recorded.size())
            .arg(ini.gamesFinished());
    std::set<std::pair<int, int>> seen;
    int round = 0;
    for (const RecordedGame &game : recorded) {
        if (game.round == 0)
            continue;
        const QString named = QStringLiteral("Round %1 Game %2").arg(game.round).arg(game.game);
        if (game.round > std::numeric_limits<qint16>::max() ||
            game.game > std::numeric_limits<qint16>::max() ||
            !isFinished(ini, {static_cast<qint16>(game.round), static_cast<qint16>(game.game)}))
            return QStringLiteral("results.txt holds %1, which tournament.ini does not name as finished")
                .arg(named);
        if (!seen.insert({game.round, game.game}).second)
            return QStringLiteral("results.txt holds %1 twice").arg(named);
        if (game.round < round)
            return QStringLiteral("results.txt holds %1 after a game of a later round").arg(named);
        round = game.round;
    }
    // Each try draws at most one number for each of its seven places, and the tries under way
    // may have drawn before their start line was written.
    const qint64 tries = triesStarted(log) + ini.general.iGamesAtOnce;
    if (ini.seed && ini.draws > static_cast<quint64>(tries) * 7)
        return QStringLiteral(
                   "tournament.ini counts %1 line-up draws, more than the %2 tries in log.txt can take")
            .arg(ini.draws)
            .arg(tries);
    return QString();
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

    const std::optional<QList<RecordedGame>> recorded = readRecordedGames(
        files.value(QStringLiteral("results.txt")), files.value(QStringLiteral("debug.txt")), &error);
    if (!recorded)
        return refused(error);
    const QList<QByteArray> log = wholeLines(files.value(QStringLiteral("log.txt")));
    if (const QString fault = gamesFault(*ini, *recorded, log); !fault.isEmpty())
        return refused(fault);

    const auto next = nextGame(*ini);
    if (!next)
        return refused(QStringLiteral("Every game of this tournament has been played"));
    ResumePoint point;
    point.iRound = next->first;
    point.iGame = next->second;
    const LogFacts facts = readLog(log, point.iRound);
    point.lastTries = facts.lastTries;
    point.iTry = static_cast<qint16>(facts.lastTries.value(point.iGame) + 1);
    // A round with a finished game has started, whatever its log says.
    point.roundStarted = facts.roundStarted || point.iGame > 1 || !ini->endedAfter.isEmpty();
    point.previousRoundEnded = point.iRound == 1 || facts.previousRoundEnded;
    const SeatsByTry seats = seatsByTry(seatRecordsOfFolder(folder));
    for (RecordedGame game : *recorded) {
        nameEntrants(game.summary, seats, game.round, game.game, game.attempt);
        point.summaries.append(game.summary);
    }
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
