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
#include "runner/relay/seatrelay.h"
#include "runner/tournament/lineup.h"

#include <QCoreApplication>

#include <utility>

namespace {

constexpr int kServerSlot = GameProcesses::kServerSlot;

// A bot may close its connection on the summary before the observer has read it: a close is
// a bot leaving the game only when the summary has not followed within this long.
constexpr int kDisconnectGraceMs = 500;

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
    connect(&m_observer, &Observer::connectionLost, this, &Game::onConnectionLost);
    connect(&m_observer, &Observer::messageReceived, &m_serverLoss, &ServerLoss::bytesArrived);
    connect(&m_observer, &Observer::messageReceived, this,
            [this](const QByteArray &message) { m_record.received(message); });
    connect(&m_observer, &Observer::messageSent, this,
            [this](const QByteArray &message) { m_record.sent(message); });
    connect(&m_observer, &Observer::observerRefused, this, &Game::onObserverRefused);
    connect(&m_serverLoss, &ServerLoss::settled, this, &Game::judgeServerLoss);
    connect(&m_observer, &Observer::sendingStalled, this, [this](const QString &reason) {
        if (!reportsCount())
            return;
        problem(QStringLiteral("the observer gave up its connection before the summary (") + reason +
                    QLatin1Char(')'),
                QStringLiteral("Server Not Reading"));
        stop(GameEnd::Failed);
    });
    connect(&m_processes, &GameProcesses::exited, this, &Game::onProcessExited);
    connect(&m_relays, &SeatRelays::connectionEnded, this, &Game::onConnectionEnded);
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

void Game::start()
{
    m_phase = Phase::Launching;
    openRecord();
    if (m_oneOfSeveral && !m_launchSeam && !portIsFree(m_place)) {
        m_launchError = QStringLiteral("port %1 is in use by another program").arg(m_place.port);
        problem(m_launchError, QStringLiteral("Port In Use"));
        stop(GameEnd::PortInUse);
        return;
    }
    if (m_launchSeam) {
        m_launchSeam();
        if (m_phase == Phase::Launching)
            finishLaunch();
        return;
    }
    if (!startSlot(kServerSlot, m_setup.sServerComm, m_setup.sServerDir, QStringLiteral("server"), m_place))
        return;
    m_processes.watch();
    Q_EMIT serverStarted();
    if (!processPendingEvents(Phase::Launching))
        return;
    // The bots are started once the observer is in, so the whole wait for it counts against
    // the game-start time-out: a server that never answers ends the try as a time-out.
    m_phase = Phase::WaitingForObserver;
    tim.arm(m_setup.lGSTO);
    m_observer.Connect(m_place.host, m_place.port);
    processPendingEvents(Phase::WaitingForObserver);
}

void Game::onRepresentation()
{
    if (!reportsCount())
        return;
    Q_EMIT observerIn();
    // The observer has answered with OBS: it is in, and the bots may come.
    if (m_phase == Phase::WaitingForObserver)
        seatBots();
}

void Game::seatBots()
{
    m_phase = Phase::Seating;
    tim.disarm();
    const std::optional<LineUp> lineUp =
        m_givenLineUp
            ? m_givenLineUp
            : chooseLineUp(m_setup.objBots, static_cast<qint16>(m_number.round - 1), m_firstBotId, m_uniform);
    m_lineUp = lineUp;
    if (!lineUp) {
        failLaunch(QStringLiteral("there is no bot to seat"));
        return;
    }
    m_relays.setEnabled(m_setup.bRelay);
    QStringList names;
    for (const QString &id : *lineUp)
        names.append(m_setup.objBots.Item(id)->Name());
    m_record.noteSeats(names);
    Q_EMIT seated(names);
    for (size_t place = 0; place < lineUp->size(); ++place) {
        if (!startBot(static_cast<int>(place) + 1, m_setup.objBots.Item(lineUp->at(place))) ||
            !processPendingEvents(Phase::Seating))
            return;
    }
    finishLaunch();
}

bool Game::startBot(int seat, const Bots::Entry &bot)
{
    QString error;
    const std::optional<GamePlace> place =
        m_relays.open(seat, bot->Name(), bot->Comm(), bot->Dir(), m_place, &error);
    if (place)
        return startSlot(seat, bot->Comm(), bot->Dir(), bot->Name(), *place);
    problem(QStringLiteral("the relay of seat %1 (bot \"%2\") could not listen: %3")
                .arg(seat)
                .arg(bot->Name(), error),
            QStringLiteral("Relay Failed"));
    failLaunch(error);
    return false;
}

void Game::finishLaunch()
{
    m_phase = Phase::Playing;
    logStart();
    sYear = QStringLiteral("1900");
    tim.arm(m_setup.lGSTO);
    Q_EMIT launched();
    // A game that ended while its last bot was being started ends now that the launch is done.
    if (!m_summaryDuringLaunch.isEmpty())
        onSummary(std::exchange(m_summaryDuringLaunch, QByteArray()));
}

void Game::logStart()
{
    if (std::exchange(m_startLogged, true))
        return;
    log(gameLine(GameLogLine::Event::Starting, m_number));
}

bool Game::startSlot(int slot, const QString &commandLine, const QString &directory, const QString &name,
                     const GamePlace &place)
{
    QString error;
    if (m_processes.start(slot, fillPlaceholders(commandLine, place), fillPlaceholders(directory, place),
                          name, &error))
        return true;
    problem(m_processes.who(slot) + QStringLiteral(" could not be started: ") + error,
            QStringLiteral("Start Failed"));
    failLaunch(error);
    return false;
}

void Game::failLaunch(const QString &reason)
{
    m_launchError = reason;
    stop(GameEnd::LaunchFailed);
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
    const auto [what, brief] = waitingFor();
    problem(QStringLiteral("the watchdog ran out waiting for ") + what, brief);
    stop(GameEnd::TimedOut);
}

std::pair<QString, QString> Game::waitingFor() const
{
    if (m_phase != Phase::Playing) {
        const QString refused = m_observer.lastConnectError();
        return {QStringLiteral("the observer to get in") +
                    (refused.isEmpty() ? QString() : QStringLiteral(" (") + refused + QLatin1Char(')')),
                QStringLiteral("Observer Not In")};
    }
    if (m_lastTurn.isEmpty())
        return {QStringLiteral("the first turn"), QStringLiteral("No First Turn")};
    if (const std::optional<Stall> stall = attributeStall(m_relays.states(m_botExited)))
        return {m_lastTurn + QStringLiteral(": ") + stall->text, stall->brief};
    return {QStringLiteral("the next turn after ") + m_lastTurn, QStringLiteral("Turn Overdue")};
}

void Game::onProcessExited(int slot, const QString &description)
{
    if (!reportsCount())
        return;
    if (slot == kServerSlot) {
        m_serverLoss.serverExited(description);
        // What it sent before it went may still wait in the buffers, its summary among it.
        m_observer.readWaiting();
        return;
    }
    m_botExited.at(static_cast<size_t>(slot - 1)) = true;
    problem(who(slot) + QLatin1Char(' ') + description + QStringLiteral(" before the game ended"),
            QStringLiteral("Bot Exited"));
    if (!m_gameBegun)
        // The game can never get its seven players now.
        stop(GameEnd::Failed);
    // A bot that leaves a running game ends nothing: the server puts its power in civil
    // disorder, and that is the bot's result.
}

QString Game::who(int slot) const
{
    return m_relays.relayed(slot) ? m_relays.nameOf(slot) : m_processes.who(slot);
}

void Game::onConnectionEnded(int seat, bool byBot)
{
    // The server closes every connection at the end; only a bot's own close, before the
    // summary, leaves a power without its player.
    if (!byBot || m_phase != Phase::Playing)
        return;
    QTimer::singleShot(kDisconnectGraceMs, this, [this, seat] {
        const SeatRelay *relay = m_relays.relay(seat);
        // A bot that has connected again is still in the game.
        if (m_phase == Phase::Playing && relay && relay->facts().openLinks == 0)
            problem(who(seat) + QStringLiteral(" closed its connection before the game ended"),
                    QStringLiteral("Bot Disconnected"));
    });
}

void Game::onConnectionLost(const QString &reason)
{
    if (reportsCount())
        m_serverLoss.connectionClosed(reason);
}

void Game::judgeServerLoss()
{
    if (!m_serverLoss.close())
        m_observer.readWaiting();
    if (!reportsCount())
        return;
    if (const std::optional<QString> &exit = m_serverLoss.exit())
        problem(m_processes.who(kServerSlot) + QLatin1Char(' ') + *exit +
                    QStringLiteral(" before the game ended"),
                QStringLiteral("Server Exited"));
    if (const std::optional<QString> &close = m_serverLoss.close())
        problem(QStringLiteral("the server closed the observer's connection before the summary (") + *close +
                    QLatin1Char(')'),
                QStringLiteral("Connection Closed"));
    stop(GameEnd::Failed);
}

void Game::onObserverRefused()
{
    if (!reportsCount())
        return;
    problem(QStringLiteral("the server refused the observer (REJ ( OBS ))"),
            QStringLiteral("Observer Refused"));
    stop(GameEnd::Failed);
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
    return seatRecordsOf(m_number, m_relays.states(m_botExited), m_processes.ids(), end);
}

void Game::stop(GameEnd reason)
{
    if (m_phase == Phase::Over || (m_phase == Phase::WindingDown && reason != GameEnd::Abandoned))
        return;
    tim.disarm();
    m_processes.stopWatching();
    m_serverLoss.clear();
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
        log(QStringLiteral(" - Cannot Start Game: ") + m_launchError);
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
        log(QStringLiteral(" - Game Timed Out"));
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
