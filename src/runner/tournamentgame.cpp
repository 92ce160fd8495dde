// One game of the tournament: its launch, the reports that follow it, and its end, normal
// or by the watchdog.
#include "runner/tournament.h"

#include "daide/records.h"
#include "daide/reports.h"
#include "runner/lineup.h"
#include "runner/tournamentview.h"
#include "runner/winddown.h"

#include <QCoreApplication>

#include <chrono>
#include <utility>

namespace {

QString gameLine(const char *what, qint16 round, qint16 game, qint32 games, qint16 attempt)
{
    return QStringLiteral(" - %1 Round %2 Game %3 of %4 Try %5")
        .arg(QLatin1String(what))
        .arg(round)
        .arg(game)
        .arg(games)
        .arg(attempt);
}

} // namespace

void Tournament::onSummary(const QByteArray &message)
{
    // A garbled fragment, not the end of the game: ending on it would lose the real summary.
    // The game goes on to that, or to the watchdog.
    if (!summaryNamesItsTurn(message))
        return;
    // A second summary, or one that comes while the game winds down, belongs to no game.
    if (!m_gameInProgress)
        return;
    // A game that ends while its last bot is still being started ends once the launch is done.
    if (m_launching) {
        m_summaryDuringLaunch = message;
        return;
    }
    HandleSMR(message);
    EndGame();
}

void Tournament::StartGame()
{
    m_random.seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    ++iGame;
    ++iTry;
    m_gameInProgress = true;
    m_launching = true;
    m_summaryDuringLaunch.clear();
    bool launched = true;
    if (m_launchSeam)
        m_launchSeam();
    else
        launched = launchProcesses();
    m_launching = false;
    if (!launched)
        return;
    m_files.log(gameLine("Starting", iRound, iGame, gamesInRound(), iTry));
    sYear = QStringLiteral("1900");
    tim.arm(m_setup.lGSTO);
    Q_EMIT gameLaunched();
    if (!m_summaryDuringLaunch.isEmpty())
        onSummary(std::exchange(m_summaryDuringLaunch, QByteArray()));
}

bool Tournament::launchProcesses()
{
    if (!startSlot(0, m_setup.sServerComm, m_setup.sServerDir))
        return false;
    Q_EMIT serverStarted();
    if (!processPendingEvents())
        return false;
    m_observer.Connect(m_view.serverHost(), m_view.serverPort());
    if (!processPendingEvents())
        return false;

    const auto lineUp = chooseLineUp(m_setup.objBots, static_cast<qint16>(iRound - 1), m_view.firstRowBotId(),
                                     [this] { return uniform(); });
    if (!lineUp) {
        stopLaunch(QStringLiteral("there is no bot to seat"));
        return false;
    }
    for (size_t place = 0; place < lineUp->size(); ++place) {
        const Bots::Entry bot = m_setup.objBots.Item(lineUp->at(place));
        if (!startSlot(static_cast<int>(place) + 1, bot->Comm(), bot->Dir()) || !processPendingEvents())
            return false;
    }
    return true;
}

bool Tournament::startSlot(int slot, const QString &commandLine, const QString &directory)
{
    QString error;
    const std::optional<qint64> pid = startProcess(commandLine, directory, &error);
    if (!pid) {
        stopLaunch(error);
        return false;
    }
    lPID.at(static_cast<size_t>(slot)) = *pid;
    hProc.at(static_cast<size_t>(slot)) = ProcessHandle::OpenProcess(*pid);
    return true;
}

void Tournament::stopLaunch(const QString &reason)
{
    // A launch that cannot succeed is never tried again: the tournament ends here.
    m_gameInProgress = false;
    m_observer.Close();
    stopAllProcesses();
    m_files.log(QStringLiteral(" - Cannot Start Game: ") + reason);
    m_files.logEmptyLines(1);
    endTournament(QStringLiteral(" - Tournament Stopped"), QStringLiteral("Launch Failed"));
}

void Tournament::stopAllProcesses()
{
    for (ProcessHandle &handle : hProc) {
        handle.TerminateProcess();
        handle.CloseHandle();
    }
}

bool Tournament::processPendingEvents()
{
    QCoreApplication::processEvents();
    return bRunning;
}

float Tournament::uniform()
{
    // 24 random bits give a float in [0, 1) exactly; a float distribution can round up to 1.
    return static_cast<float>(m_random() >> 8) / 16777216.0f;
}

void Tournament::RestartTurnTimer()
{
    tim.arm(m_setup.lTurnTO);
}

void Tournament::HandleNOW(const QByteArray &message)
{
    RestartTurnTimer();
    const std::optional<TurnReport> report = readTurnReport(message);
    if (!report)
        return;
    sYear = QString::number(report->year);
    m_view.setStatus(4, turnStatusText(*report));
    m_files.log(turnLogText(*report));
}

void Tournament::HandleSCO(const QByteArray &message)
{
    RestartTurnTimer();
    if (!bLogCenters)
        return;
    for (const CentreOwnership &centre : readCentres(message))
        m_files.writeCentre(centreRecordLine(iRound, iGame, iTry, sYear, centre));
}

void Tournament::HandleSMR(const QByteArray &message)
{
    RestartTurnTimer();
    m_files.writeDebug(debugRecordLine(message));
    const GameSummary summary = readSummary(message);
    for (const PowerResult &result : summary.powers)
        m_files.writeResult(resultRecordLine(iRound, iGame, iTry, summary.year, result));
}

void Tournament::EndGame()
{
    m_gameInProgress = false;
    Q_EMIT gameEnding();
    m_view.setStatus(1, QStringLiteral("Disconnecting"));
    m_view.setStatus(4, QStringLiteral("Game Over"));
    tim.disarm();
    m_files.log(gameLine("Ending", iRound, iGame, gamesInRound(), iTry));
    m_files.logEmptyLines(2);
    for (ProcessHandle &handle : hProc) {
        windDownSlot(handle, m_setup.lEOGTO);
        if (!processPendingEvents())
            return;
    }
    m_observer.Close();
    if (!processPendingEvents())
        return;
    if (bPaused) {
        m_view.setStatus(1, QStringLiteral("Paused"));
        m_held = true;
        return;
    }
    NextGame();
}

void Tournament::onExpired()
{
    tim.disarm();
    // The summary re-arms the watchdog just before the game ends; an expiry in between
    // belongs to a game that is over.
    if (!m_gameInProgress)
        return;
    m_gameInProgress = false;
    m_view.setStatus(1, QStringLiteral("Game Timed Out"));
    m_view.setStatus(4, QStringLiteral("Killing Bots"));
    m_observer.Close();
    ProcessHandle &server = hProc.front();
    if (server.GetExitCodeProcess() == STILL_ACTIVE)
        server.TerminateProcess();
    for (ProcessHandle &handle : hProc)
        windDownSlot(handle, m_setup.lEOGTO);
    m_files.log(QStringLiteral(" - Game Timed Out"));
    m_files.logEmptyLines(1);
    --iGame;
    StartGame();
}
