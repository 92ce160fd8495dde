/*
 * Drives one Tournament for the terminal and turns its ending into an exit status. Standings,
 * statistics and the bots' table are kept as they change, each update replacing the last, and
 * finish prints the latest of them. A refusal, an outcome and an interrupt before the start all
 * lead to finish, which acts once and then emits finished. m_interrupted tells a first interrupt
 * from a second and makes a refusal count as an interruption.
 */
#include "cli/clirun.h"

#include "cli/gametag.h"
#include "cli/standingstable.h"
#include "model/setup.h"
#include "runner/records/resumecheck.h"
#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"
#include "runner/tournament/tournament.h"

#include <QDir>
#include <QTcpSocket>

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    // Flushed at once, so that a pipe or a log file gets each line when it happens: stdout is not
    // line-buffered there.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

// The tournament is built with m_socket, so the class must declare the socket first. The socket
// also outlives the tournament, because members are destroyed before QObject deletes its children.
// setup is kept by reference and must outlive the run.
CliRun::CliRun(Setup &setup, const GeneralSetup &general, bool quiet, QObject *parent)
    : QObject(parent), m_setup(setup), m_setUp(tournamentSetupOf(general, setup)),
      m_socket(new QTcpSocket(this)), m_tournament(std::make_unique<Tournament>(setup, *m_socket)),
      m_quiet(quiet)
{
    connect(m_tournament.get(), &Tournament::gameLogged, this, &CliRun::onLogged);
    // Problems are printed in a quiet run too, unlike the log lines.
    connect(
        m_tournament.get(), &Tournament::problemLogged, this,
        [](const GameId &, const ProblemNote &problem) { print(stdout, problem.line + QLatin1Char('\n')); });
    connect(m_tournament.get(), &Tournament::standingsChanged, this,
            [this](const Standings &standings) { m_standings = standings.rows(); });
    connect(m_tournament.get(), &Tournament::statisticsChanged, this,
            [this](const Statistics &statistics) { m_statistics = statistics; });
    connect(m_tournament.get(), &Tournament::botsChanged, this,
            [this](const BotsTable &bots) { m_bots = bots; });
    connect(m_tournament.get(), &Tournament::botsChecking, this, [this](int bots) {
        if (!m_quiet)
            print(stdout, QStringLiteral("Checking %1 bots before round 1\n").arg(bots));
    });
    connect(m_tournament.get(), &Tournament::refused, this, &CliRun::onRefused);
    connect(m_tournament.get(), &Tournament::finished, this, &CliRun::onFinished);
}

// Defined here, where Tournament is a complete type, as the unique_ptr needs to delete it.
CliRun::~CliRun() = default;

void CliRun::setSeed(std::optional<quint32> seed)
{
    m_tournament->setSeed(seed);
}

void CliRun::start()
{
    // A signal that came first has already ended the run: nothing is started then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_finished)
                m_tournament->Run(m_setUp);
        },
        Qt::QueuedConnection);
}

void CliRun::resume(const QString &folder, const ResumePoint &point)
{
    print(stdout,
          QStringLiteral("Resuming %1: %2\n").arg(QDir::toNativeSeparators(folder), point.description()));
    // folder and point are captured by value: the call runs later, when the caller's objects may
    // be gone.
    QMetaObject::invokeMethod(
        this,
        [this, folder, point] {
            if (!m_finished)
                m_tournament->Resume(folder, point, m_setUp);
        },
        Qt::QueuedConnection);
}

void CliRun::interrupt()
{
    // An interrupt before the queued start finds nothing running and goes to abandon, which
    // finishes with 130; the queued call then sees m_finished and starts nothing.
    if (m_interrupted || !m_tournament->running()) {
        abandon();
        return;
    }
    m_interrupted = true;
    print(stderr,
          QStringLiteral(
              "rokal-cli: interrupted: the running games are played to their end, then the tournament "
              "ends; Ctrl+C again abandons it now\n"));
    m_tournament->finishAfterGame();
}

void CliRun::abandon()
{
    // Set for SIGTERM as well, so that a refusal arriving afterwards gives status 130 and not 1.
    m_interrupted = true;
    if (!m_tournament->running()) {
        finish(kInterrupted);
        return;
    }
    print(stderr, QStringLiteral("rokal-cli: abandoning the tournament: every process is stopped\n"));
    // finish is not called here: it is left to the handlers of the tournament's own signals.
    m_tournament->abandon();
}

int CliRun::exitStatus(TournamentOutcome::Ending ending)
{
    switch (ending) {
    case TournamentOutcome::Ending::Completed:
        return kCompleted;
    case TournamentOutcome::Ending::GaveUpGames:
        return kGaveUpGames;
    case TournamentOutcome::Ending::Stopped:
        return kStopped;
    case TournamentOutcome::Ending::Interrupted:
    case TournamentOutcome::Ending::Abandoned:
        return kInterrupted;
    }
    // Reached only by a value outside the enumeration, which counts as stopped.
    return kStopped;
}

void CliRun::onLogged(const GameId &game, const QString &line)
{
    // A line that belongs to no game is printed without a place tag.
    if (!m_quiet)
        print(stdout,
              (game.isGame() ? placeTag(m_setup.lNumGames, m_setUp.general.iRounds, game) : QString()) +
                  line + QLatin1Char('\n'));
}

void CliRun::onRefused(const TournamentRefusal &refusal)
{
    print(stderr, QStringLiteral("rokal-cli: the tournament was not started: %1: %2\n")
                      .arg(refusal.status, refusal.reason));
    // Ctrl+C during the check of the bots stops the run before it began.
    finish(m_interrupted ? kInterrupted : kStopped);
}

void CliRun::onFinished(const TournamentOutcome &outcome)
{
    // Only these two endings are explained on stderr; the others show in the exit status alone.
    if (outcome.ending == TournamentOutcome::Ending::Stopped)
        print(stderr, QStringLiteral("rokal-cli: the tournament stopped: ") + outcome.statusWithReason() +
                          QStringLiteral("\nrokal-cli: ") + outcome.advice() + QLatin1Char('\n'));
    else if (outcome.ending == TournamentOutcome::Ending::GaveUpGames)
        print(stderr, QStringLiteral("rokal-cli: the tournament gave games up: ") + outcome.summaryLine() +
                          QLatin1Char('\n'));
    m_folder = outcome.folder;
    // A tournament that played every game is complete, even if Ctrl+C came during its last one.
    finish(exitStatus(outcome.ending));
}

void CliRun::finish(int exitStatus)
{
    // A further signal can come before the queued emission below has run; the first status stands
    // and the tables are not printed twice.
    if (m_finished)
        return;
    m_finished = true;
    // The blank line parts the standings from the log lines, which a quiet run does not have.
    if (!m_standings.isEmpty())
        print(stdout, (m_quiet ? QString() : QStringLiteral("\n")) +
                          alignedTable(csvRows(QString::fromLocal8Bit(standingsText(m_standings)))));
    // The intervals are printed in quiet runs too; the bots' table is not.
    const QString intervals = intervalsTable(m_statistics.table(kRecordedScoring));
    if (!intervals.isEmpty())
        print(stdout, QStringLiteral("\n") + intervals);
    if (const QString bots = m_quiet ? QString() : botsTable(m_bots); !bots.isEmpty())
        print(stdout, QStringLiteral("\n") + bots);
    // The tournament tells its end from inside it; the program ends once that is done.
    QMetaObject::invokeMethod(
        this, [this, exitStatus] { Q_EMIT finished(exitStatus); }, Qt::QueuedConnection);
}
