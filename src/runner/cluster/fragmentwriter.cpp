#include "runner/cluster/fragmentwriter.h"

#include "runner/cluster/plannedgame.h"
#include "runner/records/loglines.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// A tournament of one game writes two lines and an empty line after each before the game's own
// (its start and its round's start) and three after them (its round's end, an empty line, its end).
constexpr int kLinesBefore = 4;
constexpr int kLinesAfter = 3;

// The text of a line of the log as read, after its date and time and without its line end.
QString textOf(const QByteArray &line)
{
    const std::optional<LogLine> read = parseLogLine(line.endsWith('\r') ? line.chopped(1) : line);
    return read ? QString::fromLocal8Bit(read->text) : QString();
}

bool isRoundLine(const QByteArray &line, RoundLogLine::Event event)
{
    const std::optional<RoundLogLine> read = parseRoundLogLine(textOf(line));
    return read && read->event == event;
}

bool keepGameLines(const QString &log, QString *error)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(log, file.errorString());
        return false;
    }
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // The text ends with a line break, so the last piece is empty.
    lines.removeLast();
    if (lines.size() < kLinesBefore + kLinesAfter ||
        textOf(lines.at(0)) != QLatin1String(logtext::kTournamentStarting) ||
        !isRoundLine(lines.at(2), RoundLogLine::Event::Starting) ||
        !isRoundLine(lines.at(lines.size() - 3), RoundLogLine::Event::Ending)) {
        *error = QStringLiteral("%1 is not the log of a tournament of one game").arg(log);
        return false;
    }
    QByteArray own;
    for (qsizetype i = kLinesBefore; i < lines.size() - kLinesAfter; ++i)
        own += lines.at(i) + '\n';
    QSaveFile cut(log);
    if (!cut.open(QIODevice::WriteOnly) || cut.write(own) != own.size() || !cut.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(log, cut.errorString());
        return false;
    }
    return true;
}

} // namespace

bool makeFragment(const QString &played, const FragmentIni &ini, TournamentIni setUp,
                  const QString &fragments, QString *error)
{
    if (!keepGameLines(QDir(played).filePath(QStringLiteral("log.txt")), error))
        return false;
    setUp.iRound = ini.round;
    setUp.iGame = ini.game;
    setUp.endedAfter.clear();
    // The tournament's tables are worked out again from every game's results by the merge.
    for (const char *table : {"standings.txt", "stats.csv"})
        QFile::remove(QDir(played).filePath(QLatin1String(table)));
    if (!setUp.write(played, error) || !ini.write(played, error))
        return false;
    const QString target = QDir(fragments).filePath(PlannedGame{ini.round, ini.game}.fragmentName());
    if (!QDir().rename(played, target)) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(played, target);
        return false;
    }
    return true;
}
