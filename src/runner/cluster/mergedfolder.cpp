/*
 * Builds one tournament folder out of a set of single-game folders. The log is put together first,
 * then the records are joined name by name, the games' own files copied, the progress set and the
 * tables worked out from the result. Everything goes into a working folder beside the target,
 * which is renamed at the end or removed on failure. The set must hold at least one fragment, and
 * its fragments must be in play order, since the first, the last and the neighbours of each decide
 * which lines are written and with what times.
 */
#include "runner/cluster/mergedfolder.h"

#include "model/printable.h"
#include "runner/records/foldertables.h"
#include "runner/records/logclock.h"
#include "runner/records/loglines.h"
#include "runner/records/seatsfile.h"
#include "runner/tournament/outcome.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// The tournament's own files, which the merge works out anew rather than joining the fragments'.
const std::set<QString> kWorkedOut{QStringLiteral("log.txt"),       QStringLiteral("tournament.ini"),
                                   QStringLiteral("standings.txt"), QStringLiteral("fragment.ini"),
                                   QStringLiteral("stats.csv"),     QStringLiteral("report.html"),
                                   QStringLiteral("bots.txt")};

// Collects log bytes in memory. line() adds the time, the local 8-bit encoding and the line end,
// while append() takes bytes as they are, because the lines of a fragment's log already have all
// three.
class LogText
{
public:
    void line(const QDateTime &when, const QString &text)
    {
        m_bytes += m_clock.prefixAt(when.toMSecsSinceEpoch()) + printableText(text).toLocal8Bit() + "\r\n";
    }
    void emptyLine() { m_bytes += "\r\n"; }
    void append(const QByteArray &bytes) { m_bytes += bytes; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    LogClock m_clock;
    QByteArray m_bytes;
};

std::optional<QByteArray> readAll(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    // A buffered write can accept all bytes and fail only when they go to the disk, so flush() is
    // part of the check. Writing in place is enough here, as the whole folder is still under its
    // working name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The log as a tournament writes it: its start, each round's start, games and end, its end. The
// tournament's and the rounds' lines take the times of the games around them.
std::optional<QByteArray> mergedLog(const FragmentSet &set, QString *error)
{
    const int rounds = set.tournament.general.iRounds;
    LogText log;
    log.line(set.fragments.constFirst().ini.started, QLatin1String(logtext::kTournamentStarting));
    log.emptyLine();
    for (qsizetype i = 0; i < set.fragments.size(); ++i) {
        const Fragment &fragment = set.fragments.at(i);
        // A round begins or ends where the neighbouring fragment has another round. For 1:1, 1:2
        // and 2:1 the start lines come before 1:1 and 2:1, the end lines after 1:2 and 2:1. The
        // index is tested first, so that no neighbour is read beyond either end of the list.
        const bool firstOfRound = i == 0 || set.fragments.at(i - 1).ini.round != fragment.ini.round;
        const bool lastOfRound =
            i + 1 == set.fragments.size() || set.fragments.at(i + 1).ini.round != fragment.ini.round;
        if (firstOfRound) {
            log.line(fragment.ini.started,
                     format(RoundLogLine{RoundLogLine::Event::Starting, fragment.ini.round, rounds}));
            log.emptyLine();
        }
        const std::optional<QByteArray> own =
            readAll(QDir(fragment.folder).filePath(QStringLiteral("log.txt")), error);
        if (!own)
            return std::nullopt;
        log.append(*own);
        if (lastOfRound) {
            log.line(fragment.ini.ended,
                     format(RoundLogLine{RoundLogLine::Event::Ending, fragment.ini.round, rounds}));
            log.emptyLine();
        }
    }
    log.line(set.fragments.constLast().ini.ended, QLatin1String(logtext::kTournamentEnding));
    return log.bytes();
}

// The names of the fragments' own records: the files beside fragment.ini that are not worked out anew.
std::set<QString> recordNames(const FragmentSet &set)
{
    // These names are put in whether or not a fragment has such a file, so joinRecords() creates
    // each of them, if need be empty. For problems.txt this also makes sure that the summary line
    // is written. The set keeps a name found in many fragments from being joined more than once.
    std::set<QString> names{QStringLiteral("results.txt"), QStringLiteral("debug.txt"),
                            QStringLiteral("problems.txt")};
    if (set.tournament.general.bLogCenters)
        names.insert(QStringLiteral("centers.txt"));
    if (set.tournament.general.bLogMoves)
        names.insert(QStringLiteral("moves.txt"));
    for (const Fragment &fragment : set.fragments) {
        for (const QString &name : QDir(fragment.folder).entryList(QDir::Files))
            if (!kWorkedOut.count(name))
                names.insert(name);
    }
    return names;
}

// The merged tournament's summary line, as a tournament writes it into problems.txt at its end:
// a fragment, one game alone, writes none of its own.
QByteArray summaryLine(const FragmentSet &set)
{
    TournamentOutcome outcome;
    // Each planned game is either in a fragment or missing, so the two counts add up to the plan.
    // With 10 fragments, one of them given up, and 2 games missing, planned is 12, played is 9 and
    // givenUp has one entry.
    outcome.planned = static_cast<int>(set.fragments.size() + set.missing.size());
    for (const Fragment &fragment : set.fragments) {
        if (fragment.ini.ending == FragmentIni::Ending::Summary)
            ++outcome.played;
        else
            outcome.givenUp << GameId{fragment.ini.round, fragment.ini.game, 0, fragment.ini.tries, 0};
    }
    LogText line;
    line.line(set.fragments.constLast().ini.ended, QStringLiteral(" - ") + outcome.summaryLine());
    return line.bytes();
}

bool joinRecords(const FragmentSet &set, const QString &folder, QString *error)
{
    for (const QString &name : recordNames(set)) {
        QByteArray joined;
        for (const Fragment &fragment : set.fragments) {
            const QString path = QDir(fragment.folder).filePath(name);
            // A fragment need not have every record: one without this file adds nothing to it.
            if (!QFileInfo::exists(path))
                continue;
            const std::optional<QByteArray> lines = readAll(path, error);
            if (!lines)
                return false;
            QByteArrayView part(*lines);
            // Every fragment's seats.txt begins with the header; the tournament's has it once.
            if (!joined.isEmpty() && part.startsWith(seatsHeader()))
                part = part.sliced(seatsHeader().size());
            joined += part;
        }
        if (name == QLatin1String("problems.txt"))
            joined += summaryLine(set);
        if (!writeAll(QDir(folder).filePath(name), joined, error))
            return false;
    }
    return true;
}

// Each game's own files (games/, output/ and the like) go into the folders of the same names.
bool copyGameFiles(const FragmentSet &set, const QString &folder, QString *error)
{
    for (const Fragment &fragment : set.fragments) {
        const QDir from(QFileInfo(fragment.folder).absoluteFilePath());
        for (const QString &sub : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDirIterator files(from.absoluteFilePath(sub), QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString source = files.next();
                // The path inside the fragment is kept and the fragment's own name falls away:
                // games/a.txt in r002-g017 becomes games/a.txt in the merged folder. Files
                // directly in the fragment are not copied here, as joinRecords() deals with those.
                const QString target = QDir(folder).filePath(from.relativeFilePath(source));
                // Two fragments holding a file of the same path would meet here, and the merge
                // then fails rather than let one replace the other.
                if (!QDir().mkpath(QFileInfo(target).path()) || QFileInfo::exists(target) ||
                    !QFile::copy(source, target)) {
                    *error = QStringLiteral("cannot copy %1 to %2").arg(source, target);
                    return false;
                }
            }
        }
    }
    return true;
}

// How far the merged tournament has come: the last game up to which every game is there, and
// the later games of that round that are there too.
void setProgress(const FragmentSet &set, TournamentIni &ini)
{
    // When nothing is missing this is 0:0, which comes before every game, so the tests below ask
    // for an empty list first.
    const PlannedGame firstMissing = set.missing.isEmpty() ? PlannedGame{} : set.missing.constFirst();
    ini.iRound = 0;
    ini.iGame = 0;
    ini.endedAfter.clear();
    for (const Fragment &fragment : set.fragments) {
        const PlannedGame game = fragment.game();
        // Fragments come in play order, so the last one before the gap sets the progress. With 1:2
        // missing and 1:1, 1:3 and 2:1 there, the result is round 1, game 1 and endedAfter 3; game
        // 2:1 is not counted. With 2:1 missing and 2:2 there, iRound stays 1 and the check after
        // the loop clears the 2 from endedAfter.
        if (set.missing.isEmpty() || game < firstMissing) {
            ini.iRound = game.round;
            ini.iGame = game.game;
        } else if (game.round == firstMissing.round) {
            ini.endedAfter << game.game;
        }
    }
    // Games after a round that is missing its first game belong to no round begun.
    if (ini.iRound != firstMissing.round && !set.missing.isEmpty())
        ini.endedAfter.clear();
}

bool fillFolder(const FragmentSet &set, const QString &folder, QString *error)
{
    const std::optional<QByteArray> log = mergedLog(set, error);
    if (!log || !writeAll(QDir(folder).filePath(QStringLiteral("log.txt")), *log, error) ||
        !joinRecords(set, folder, error) || !copyGameFiles(set, folder, error))
        return false;
    TournamentIni ini = set.tournament;
    setProgress(set, ini);
    // The tables come last because writeFolderTables() is given only the folder and works from the
    // files already in it.
    return ini.write(folder, error) && writeFolderTables(folder, error);
}

} // namespace

bool writeMergedFolder(const FragmentSet &set, const QString &into, QString *error)
{
    const QFileInfo target(into);
    if (target.exists()) {
        *error = QStringLiteral("%1 exists already").arg(into);
        return false;
    }
    // The working folder lies beside the target, so the final rename stays within one parent
    // folder. For a target cup and process 4711 it is .cup.merging-4711; the process number keeps
    // two merges running at once on one machine apart.
    const QString working = QDir(target.absolutePath())
                                .filePath(QStringLiteral(".%1.merging-%2")
                                              .arg(target.fileName())
                                              .arg(QCoreApplication::applicationPid()));
    if (!QDir().mkpath(working)) {
        *error = QStringLiteral("cannot create the folder %1").arg(working);
        return false;
    }
    if (!fillFolder(set, working, error)) {
        QDir(working).removeRecursively();
        return false;
    }
    if (!QDir().rename(working, into)) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(working, into);
        QDir(working).removeRecursively();
        return false;
    }
    return true;
}
