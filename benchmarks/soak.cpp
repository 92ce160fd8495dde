// Plays a long tournament against the practice server in which one game in ten stalls, and
// checks that Rokal came through it whole: every game recorded once by the attempt that ended,
// every time-out replayed with the next try, no descriptor or child process left behind, and
// its memory flat.
#include "options.h"
#include "ownprocess.h"
#include "stallingserver.h"
#include "tournamentrecords.h"
#include "tournamentrun.h"

#include "runner/process/process.h"
#include "runner/tournament/tournament.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int defaultGames = 200;
constexpr int defaultStartDelayMs = 20;
// Short, so the stalled games cost little; the practice tools start a game well within them.
constexpr qint32 gameStartTimeout = 1;
constexpr double turnTimeout = 1;
constexpr qint32 endOfGameTimeout = 2;
// Room for the allocator's own slack after the first game; a leak of a few kilobytes a game
// grows past it within a couple of hundred games.
constexpr qint64 allowedGrowthKiB = 4096;

const QString guardName = QStringLiteral("rokal-guard");

// What Rokal holds at one moment, the guard counted apart from the tournament's children.
struct Holdings
{
    QStringList descriptors;
    QList<ChildProcess> children;
    int guards = 0;
    qint64 residentKiB = 0;
};

Holdings takeHoldings()
{
    // Anything a closed socket or a finished object left for later goes before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Holdings holdings;
    holdings.descriptors = openDescriptors();
    for (const ChildProcess &child : childProcesses()) {
        if (child.name == guardName)
            ++holdings.guards;
        else
            holdings.children.append(child);
    }
    holdings.residentKiB = residentKiB().value_or(0);
    return holdings;
}

// Starts and reaps one process through Rokal's own process start, which brings up the guard
// that lives from Rokal's first process to its end, so the starting figures already hold it.
bool bringUpGuard(QString *error)
{
    const std::optional<qint64> pid = startProcess(QStringLiteral("/bin/true"), QString(), error);
    if (!pid)
        return false;
    ProcessHandle handle = ProcessHandle::OpenProcess(*pid);
    handle.waitForExit(5000);
    handle.CloseHandle();
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString mib(qint64 kib)
{
    return QString::number(static_cast<double>(kib) / 1024.0, 'f', 1) + QStringLiteral(" MiB");
}

void row(QTextStream &out, const QString &label, const QString &value, const QString &note = {})
{
    out << "  " << label.leftJustified(30) << value.rightJustified(12);
    if (!note.isEmpty())
        out << "   " << note;
    out << '\n';
}

class Verdict
{
public:
    explicit Verdict(QTextStream &out) : m_out(out) {}

    void check(const QString &what, const QStringList &faults)
    {
        m_out << (faults.isEmpty() ? "  ok      " : "  FAILED  ") << what << '\n';
        for (const QString &fault : faults)
            m_out << "            " << fault << '\n';
        if (!faults.isEmpty())
            m_failed.append(what);
    }
    void check(const QString &what, bool held, const QString &fault)
    {
        check(what, held ? QStringList() : QStringList{fault});
    }
    const QStringList &failed() const { return m_failed; }

private:
    QTextStream &m_out;
    QStringList m_failed;
};

QStringList difference(const QStringList &from, const QStringList &to)
{
    QStringList added;
    for (const QString &item : to) {
        if (!from.contains(item))
            added.append(item);
    }
    return added;
}

QString describe(const QList<ChildProcess> &children)
{
    QStringList names;
    for (const ChildProcess &child : children)
        names.append(QStringLiteral("%1 (%2)").arg(child.pid).arg(child.name));
    return names.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char *argv[])
{
    // A window is needed, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a long tournament in which one game in ten stalls "
                                                    "and checks that Rokal comes through it whole."));
    const QCommandLineOption help = parser.addHelpOption();
    addPlanOptions(parser, defaultGames, defaultStartDelayMs);
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "rokal-soak: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "rokal-soak: takes no arguments besides its options\n");
        return 2;
    }
    const std::optional<int> games = wholeOption(parser, QStringLiteral("games"), 1);
    const std::optional<int> startDelay = wholeOption(parser, QStringLiteral("start-delay"), 0);
    if (!games || !startDelay) {
        std::fprintf(stderr, "rokal-soak: --games takes 1 or more, --start-delay 0 or more\n");
        return 2;
    }

    QString error;
    const std::optional<PracticeTools> tools = findPracticeTools(&error);
    QTemporaryDir scriptDir;
    if (tools && !scriptDir.isValid())
        error = QStringLiteral("cannot make a temporary folder");
    const std::optional<StallingServer> server =
        tools && scriptDir.isValid() ? writeStallingServer(scriptDir.path(), tools->server, &error)
                                     : std::nullopt;
    if (!server || !bringUpGuard(&error)) {
        std::fprintf(stderr, "rokal-soak: %s\n", qPrintable(error));
        return 1;
    }

    Holdings atStart;
    qint64 afterFirstGameKiB = 0;
    Holdings atEnd;
    QByteArray log;
    QByteArray results;
    TournamentPlan plan;
    plan.tools = *tools;
    plan.games = *games;
    plan.startDelayMs = *startDelay;
    plan.serverProgram = server->script;
    plan.gameStartTimeout = gameStartTimeout;
    plan.turnTimeout = turnTimeout;
    plan.endOfGameTimeout = endOfGameTimeout;
    plan.beforeRun = [&](Tournament &tournament) {
        atStart = takeHoldings();
        QObject::connect(&tournament, &Tournament::gameEnding, &tournament, [&] {
            if (afterFirstGameKiB == 0)
                afterFirstGameKiB = residentKiB().value_or(0);
        });
    };
    plan.afterRun = [&](Tournament &tournament) {
        atEnd = takeHoldings();
        log = readAll(tournament.outputFolder() + QStringLiteral("/log.txt"));
        results = readAll(tournament.outputFolder() + QStringLiteral("/results.txt"));
    };

    const std::optional<TournamentFigures> played = playTournament(plan, &error);
    if (!played) {
        std::fprintf(stderr, "rokal-soak: %s\n", qPrintable(error));
        return 1;
    }

    const RecordsReview review = reviewRecords(log, results, *games);
    const int starts = countedStarts(*server);
    const int stalled = stalledStarts(starts);
    const double wallSeconds = static_cast<double>(played->wallNs) / 1e9;
    const qint64 growthKiB = atEnd.residentKiB - afterFirstGameKiB;

    QTextStream out(stdout);
    out << "Soak: " << *games
        << " games in one round against the practice server (pace 0, 1 year, start delay " << *startDelay
        << " ms),\none bot in all seven seats; every tenth server start stalls its game; "
        << "game-start and turn time-outs " << gameStartTimeout << " s\n";
    row(out, QStringLiteral("games"), QString::number(played->games));
    row(out, QStringLiteral("launches"), QString::number(review.launches),
        QStringLiteral("server starts counted by the wrapper: %1").arg(starts));
    row(out, QStringLiteral("timed-out attempts"), QString::number(review.timedOut),
        QStringLiteral("stalled server starts: %1").arg(stalled));
    row(out, QStringLiteral("wall time s"), QString::number(wallSeconds, 'f', 1));
    row(out, QStringLiteral("games per second"), QString::number(played->games / wallSeconds, 'f', 2));
    row(out, QStringLiteral("resident at start"), mib(atStart.residentKiB));
    row(out, QStringLiteral("resident after first game"), mib(afterFirstGameKiB));
    row(out, QStringLiteral("resident at end"), mib(atEnd.residentKiB),
        QStringLiteral("%1%2 KiB since the first game")
            .arg(growthKiB >= 0 ? QStringLiteral("+") : QString())
            .arg(growthKiB));
    row(out, QStringLiteral("open descriptors start/end"),
        QStringLiteral("%1/%2").arg(atStart.descriptors.size()).arg(atEnd.descriptors.size()));
    row(out, QStringLiteral("child processes start/end"),
        QStringLiteral("%1/%2").arg(atStart.children.size()).arg(atEnd.children.size()),
        QStringLiteral("without the guard"));
    row(out, QStringLiteral("rokal-guard start/end"),
        QStringLiteral("%1/%2").arg(atStart.guards).arg(atEnd.guards));
    out << "  The starting figures are taken just before Run, after one process started and reaped through\n"
           "  Rokal's own process start has brought up the guard (if this build has one); the guard is told\n"
           "  apart by its name \""
        << guardName
        << "\", and its connection to Rokal is among the descriptors at\n"
           "  both ends.\n";

    Verdict verdict(out);
    verdict.check(QStringLiteral("the tournament completed"),
                  played->outcome == QStringLiteral("Tournament Completed") && review.completed,
                  QStringLiteral("the status bar says \"%1\"; the log %2 with \" - Ending Tournament\"")
                      .arg(played->outcome,
                           review.completed ? QStringLiteral("ends") : QStringLiteral("does not end")));
    verdict.check(QStringLiteral("every game's results recorded once, 7 lines, with the try that ended"),
                  review.resultFaults);
    verdict.check(QStringLiteral("every time-out followed by the same game with the next try"),
                  review.replayFaults);
    verdict.check(QStringLiteral("the stalled starts timed out and no other attempt did"),
                  review.timedOut == stalled && review.launches == starts,
                  QStringLiteral("%1 launches and %2 time-outs for %3 server starts of which %4 stalled")
                      .arg(review.launches)
                      .arg(review.timedOut)
                      .arg(starts)
                      .arg(stalled));
    QStringList descriptorFaults;
    if (atEnd.descriptors.size() != atStart.descriptors.size()) {
        for (const QString &added : difference(atStart.descriptors, atEnd.descriptors))
            descriptorFaults.append(QStringLiteral("open at the end only: ") + added);
        for (const QString &gone : difference(atEnd.descriptors, atStart.descriptors))
            descriptorFaults.append(QStringLiteral("open at the start only: ") + gone);
    }
    verdict.check(QStringLiteral("open descriptors back to where they started"), descriptorFaults);
    verdict.check(
        QStringLiteral("child processes back to where they started, the guard still there"),
        atEnd.children.size() == atStart.children.size() && atEnd.guards == atStart.guards,
        QStringLiteral("children at the end: %1; guards %2 at the start, %3 at the end")
            .arg(describe(atEnd.children).isEmpty() ? QStringLiteral("none") : describe(atEnd.children))
            .arg(atStart.guards)
            .arg(atEnd.guards));
    verdict.check(QStringLiteral("memory flat: at most %1 KiB more at the end than after the first game")
                      .arg(allowedGrowthKiB),
                  afterFirstGameKiB > 0 && growthKiB <= allowedGrowthKiB,
                  QStringLiteral("grew by %1 KiB").arg(growthKiB));

    if (!verdict.failed().isEmpty()) {
        out << "rokal-soak: failed: " << verdict.failed().join(QStringLiteral("; ")) << '\n';
        return 1;
    }
    return 0;
}
