#include "runner/game/game.h"

#include "daide/observer.h"
#include "daide/orderresults.h"
#include "daide/records.h"
#include "daide/reports.h"
#include "runner/records/debugline.h"
#include "runner/records/loglines.h"
#include "runner/records/resultline.h"
#include "runner/records/summaryrules.h"
#include "runner/records/tournamentfiles.h"

#include <QCoreApplication>

#include <utility>

namespace {

constexpr int kServerSlot = GameProcesses::kServerSlot;

// How seats.txt records a try that ended so; empty for a try that leaves no seats (an abandoned
// try is played again, and its seats with it; the summary's seats went in with its results).
std::optional<SeatTryEnd> seatEnd(GameEnd reason)
{
    switch (reason) {
    case GameEnd::TimedOut:
        return SeatTryEnd::TimedOut;
    case GameEnd::Failed:
        return SeatTryEnd::Failed;
    case GameEnd::LaunchFailed:
        return SeatTryEnd::LaunchFailed;
    case GameEnd::Ended:
    case GameEnd::PortInUse:
    case GameEnd::Abandoned:
        break;
    }
    return std::nullopt;
}

QString gameLine(GameLogLine::Event event, const GameId &number)
{
    return format(GameLogLine{event, number.round, number.game, number.games, number.attempt});
}

} // namespace

Game::Game(const GameId &number, Setup &setup, TournamentFiles &files, Observer &observer, QObject *parent)
    : QObject(parent), m_number(number), m_setup(setup), m_files(files), m_log(files, number),
      m_observer(observer), m_records(files)
{
    m_log.setTroubleHandler([this](const QString &what) {
        problem(QStringLiteral("the game's own log goes unwritten: ") + what, QStringLiteral("No Game Log"));
    });
    connect(&tim, &Watchdog::expired, this, &Game::onExpired);
    connect(&m_windDown, &WindDown::finished, this, &Game::onWoundDown);
    connect(&m_observer, &Observer::representationReceived, this, &Game::onRepresentation);
    connect(&m_observer, &Observer::turnReportReceived, this, [this](const QByteArray &message) {
        if (reportsCount())
            HandleNOW(message);
    });
    connect(&m_observer, &Observer::centreReportReceived, this, [this](const QByteArray &message) {
        if (reportsCount())
            HandleSCO(message);
    });
    connect(&m_observer, &Observer::orderResultReceived, this, [this](const QByteArray &message) {
        if (reportsCount())
            HandleORD(message);
    });
    connect(&m_observer, &Observer::summaryReceived, this, &Game::onSummary);
    connect(&m_observer, &Observer::connectionLost, this, [this](const QString &reason) {
        if (reportsCount())
            m_faults.connectionLost(reason);
    });
    connect(&m_observer, &Observer::messageReceived, &m_faults, &GameFaults::bytesArrived);
    connect(&m_observer, &Observer::messageReceived, this,
            [this](const QByteArray &message) { m_record.received(message); });
    connect(&m_observer, &Observer::messageSent, this,
            [this](const QByteArray &message) { m_record.sent(message); });
    connect(&m_observer, &Observer::observerRefused, this, [this] {
        if (reportsCount())
            m_faults.observerRefused();
    });
    connect(&m_observer, &Observer::sendingStalled, this, [this](const QString &reason) {
        if (reportsCount())
            m_faults.sendingStalled(reason);
    });
    connect(&m_processes, &GameProcesses::exited, this, [this](int slot, const QString &description) {
        if (reportsCount())
            m_faults.processExited(slot, description, m_gameBegun);
    });
    connect(&m_relays, &SeatRelays::connectionEnded, this, [this](int seat, bool byBot) {
        // The server closes every connection at the end; only a bot's own close, before the
        // summary, leaves a power without its player.
        if (byBot && m_phase == Phase::Playing)
            m_faults.botLeftConnection(seat);
    });
    connect(&m_faults, &GameFaults::problem, this, &Game::problem);
    connect(&m_faults, &GameFaults::failed, this, [this] { stop(GameEnd::Failed); });
    connect(&m_faults, &GameFaults::serverLeftWords, &m_observer, &Observer::readWaiting);
    connect(&m_processes, &GameProcesses::outputUnavailable, this, [this](int slot, const QString &error) {
        problem(QStringLiteral("the output of %1 goes to Rokal's own: %2").arg(m_processes.who(slot), error),
                QStringLiteral("No Output File"));
    });
}

void Game::setOutputFolder(const QString &folder)
{
    m_processes.setOutput(folder, m_number.fileStem());
}

void Game::openRecord()
{
    QString error;
    if (!m_recordFolder.isEmpty() &&
        !m_record.open(m_recordFolder, m_number.fileStem() + QStringLiteral(".daide"), &error))
        problem(QStringLiteral("the game's record could not be made: ") + error,
                QStringLiteral("No Game Record"));
}

Game::~Game()
{
    // Nothing of a try outlives it, however it is let go.
    if (m_phase != Phase::Over && m_phase != Phase::Idle)
        stopAtOnce();
}

void Game::setOneOfSeveral(bool several)
{
    m_oneOfSeveral = several;
    m_records.setHeld(several);
    m_log.setTagged(several);
    // Held centre lines reach centers.txt only when the game ends: the game's own file keeps
    // them meanwhile.
    if (several)
        m_records.setCentresKeeper([this](const QByteArray &lines) { m_log.keepCentres(lines); });
}

void Game::log(const QString &text)
{
    Q_EMIT logged(m_log.log(text));
}

void Game::logStart()
{
    if (std::exchange(m_startLogged, true))
        return;
    log(gameLine(GameLogLine::Event::Starting, m_number));
}

bool Game::reportsCount() const
{
    return m_phase != Phase::Idle && m_phase != Phase::WindingDown && m_phase != Phase::Over;
}

bool Game::launchInProgress() const
{
    return m_phase == Phase::Launching || m_phase == Phase::WaitingForObserver || m_phase == Phase::Seating;
}

bool Game::processPendingEvents(Phase expected)
{
    ++m_insideEvents;
    QCoreApplication::processEvents();
    --m_insideEvents;
    return m_phase == expected;
}

void Game::RestartTurnTimer()
{
    tim.arm(m_setup.lTurnTO);
}

void Game::HandleNOW(const QByteArray &message)
{
    RestartTurnTimer();
    m_gameBegun = true;
    const std::optional<TurnReport> report = readTurnReport(message);
    if (!report)
        return;
    sYear = QString::number(report->year);
    m_lastTurn = report->seasonName + sYear;
    Q_EMIT turnReported(*report);
    log(turnLogText(*report));
}

void Game::HandleSCO(const QByteArray &message)
{
    RestartTurnTimer();
    m_gameBegun = true;
    const QList<CentreOwnership> centres = readCentres(message);
    Q_EMIT centresReported(sYear.toInt(), centres);
    if (!bLogCenters)
        return;
    m_records.writeCentreLines(
        centreRecordLines(m_number.round, m_number.game, m_number.attempt, sYear, centres));
}

void Game::HandleORD(const QByteArray &message)
{
    const std::optional<OrderResult> result = readOrderResult(message);
    if (bLogMoves && result)
        m_records.writeMove(moveRecordLine(m_number.round, m_number.game, m_number.attempt, *result));
}

void Game::HandleSMR(const QByteArray &message)
{
    RestartTurnTimer();
    GameSummary summary = readSummary(message);
    const QList<SeatRecord> seats = seatRecords(SeatTryEnd::Summary);
    m_records.writeSummary(format(DebugLine{message}),
                           resultLines(m_number.round, m_number.game, m_number.attempt, summary),
                           seatLines(seats));
    nameEntrants(summary, seats);
    Q_EMIT seatsRecorded(seats);
    Q_EMIT summarised(summary);
}

void Game::onSummary(const QByteArray &message)
{
    // A garbled fragment, not the end of the game: ending on it would lose the real summary.
    // The game goes on to that, or to the watchdog.
    if (!summaryNamesItsTurn(message))
        return;
    // A second summary, or one that comes while the game winds down, belongs to no game.
    if (!reportsCount())
        return;
    if (launchInProgress()) {
        m_summaryDuringLaunch = message;
        return;
    }
    if (const std::optional<QString> fault = summaryFault(readSummary(message))) {
        // Kept as the server sent it, but no game ends so: the try failed and is played again.
        m_records.writeSummary(format(DebugLine{message}), QByteArray());
        problem(QStringLiteral("the server's summary cannot end a game: ") + *fault,
                QStringLiteral("Summary Refused"));
        stop(GameEnd::Failed);
        return;
    }
    HandleSMR(message);
    stop(GameEnd::Ended);
}

void Game::onExpired()
{
    tim.disarm();
    // The summary re-arms the watchdog just before the game ends; an expiry in between
    // belongs to a game that is over.
    if (!reportsCount())
        return;
    const auto [what, brief] =
        m_faults.waitingFor(m_phase == Phase::Playing, m_lastTurn, m_observer.lastConnectError());
    problem(QStringLiteral("the watchdog ran out waiting for ") + what, brief);
    stop(GameEnd::TimedOut);
}

void Game::problem(const QString &what, const QString &brief)
{
    const QString text = QStringLiteral(" - Round %1 Game %2 Try %3: %4")
                             .arg(m_number.round)
                             .arg(m_number.game)
                             .arg(m_number.attempt)
                             .arg(what);
    const QByteArray line = m_files.problem(text);
    Q_EMIT problemReported(text, brief, QString::fromLocal8Bit(line));
}

QList<SeatRecord> Game::seatRecords(SeatTryEnd end) const
{
    return seatRecordsOf(m_number, m_faults.seats(), m_processes.ids(), end);
}

void Game::stop(GameEnd reason)
{
    if (m_phase == Phase::Over || (m_phase == Phase::WindingDown && reason != GameEnd::Abandoned))
        return;
    tim.disarm();
    m_processes.stopWatching();
    m_faults.tryEnded();
    if (const std::optional<SeatTryEnd> end = seatEnd(reason); end && m_lineUp) {
        const QList<SeatRecord> seats = seatRecords(*end);
        m_records.writeSeats(seatLines(seats));
        Q_EMIT seatsRecorded(seats);
    }
    // Whatever ends the try, its records so far are written, as they would have been at once.
    m_records.release();
    switch (reason) {
    case GameEnd::Ended:
        EndGame();
        break;
    case GameEnd::TimedOut:
    case GameEnd::Failed:
        timeOut(reason);
        break;
    case GameEnd::LaunchFailed:
    case GameEnd::PortInUse:
        stopAtOnce();
        log(QLatin1String(logtext::kCannotStartGame) + m_launchError);
        m_log.logEmptyLines(1);
        finish(reason);
        break;
    case GameEnd::Abandoned:
        stopAtOnce();
        finish(reason);
        break;
    }
}

void Game::EndGame()
{
    Q_EMIT windingDown(GameEnd::Ended);
    log(gameLine(GameLogLine::Event::Ending, m_number));
    m_log.logEmptyLines(2);
    Q_EMIT ending();
    // The observer stays connected until every process has gone: a server may still be
    // saying goodbye to its clients.
    windDown(GameEnd::Ended);
}

void Game::timeOut(GameEnd reason)
{
    Q_EMIT windingDown(reason);
    m_observer.Close();
    // A hung server is not given the grace period: it would only hold its bots in the game.
    ProcessHandle &server = m_processes.handle(kServerSlot);
    if (server.GetExitCodeProcess() == STILL_ACTIVE)
        server.TerminateProcess();
    windDown(reason);
}

void Game::windDown(GameEnd reason)
{
    m_phase = Phase::WindingDown;
    m_ending = reason;
    // A server that never exits after its summary would hold the game the whole grace.
    m_windDown.start(m_processes.takeHandles(), m_setup.lEOGTO,
                     reason == GameEnd::Ended && m_setup.bStopServerAfterSummary);
}

void Game::onWoundDown()
{
    if (m_ending == GameEnd::Ended) {
        m_observer.Close();
        if (!processPendingEvents(Phase::WindingDown))
            return;
    } else {
        // Every try has its start line, also one that timed out before its bots were started.
        logStart();
        log(QLatin1String(logtext::kGameTimedOut));
        m_log.logEmptyLines(1);
    }
    m_processes.releaseOutput();
    finish(m_ending);
}

void Game::stopAtOnce()
{
    m_relays.close();
    m_observer.Close();
    m_windDown.stopNow();
    m_processes.stopAll();
}

void Game::finish(GameEnd reason)
{
    m_phase = Phase::Over;
    m_record.close();
    m_relays.close();
    // The observer serves the next try from now on.
    disconnect(&m_observer, nullptr, this, nullptr);
    Q_EMIT finished(reason);
}
