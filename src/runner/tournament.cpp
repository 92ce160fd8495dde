#include "runner/tournament.h"

#include "daide/records.h"
#include "model/wholenumber.h"
#include "runner/resumecheck.h"
#include "runner/tournamentini.h"
#include "runner/tournamentview.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>

#include <chrono>
#include <utility>

Tournament::Tournament(Setup &setup, TournamentView &view, QTcpSocket &ws, QObject *parent)
    : QObject(parent), m_setup(setup), m_view(view), m_observer(ws),
      m_programDir(QCoreApplication::applicationDirPath()), m_scoreboard(view)
{
    m_relaunch.setSingleShot(true);
    connect(&m_relaunch, &QTimer::timeout, this, [this] {
        if (bPaused)
            hold(true);
        else
            relaunch();
    });
}

Tournament::~Tournament()
{
    abandon();
}

void Tournament::cmdRunClick()
{
    if (!bRunning) {
        Run();
    } else if (!bPaused) {
        m_view.setRunCaption(QStringLiteral("Continue"));
        bPaused = true;
        // Between a failed try and the next, nothing runs: the pause holds at once.
        if (m_relaunch.isActive()) {
            m_relaunch.stop();
            hold(true);
        }
    } else {
        m_view.setRunCaption(QStringLiteral("Pause"));
        bPaused = false;
        // Continue during the game in which Pause was pressed only withdraws the pause: the
        // next game starts when this one has ended, never while its processes run.
        if (m_held) {
            m_held = false;
            if (std::exchange(m_retryOnContinue, false))
                relaunch();
            else
                NextGame();
        }
    }
}

void Tournament::Run()
{
    takeSetUp(m_seed);
    iRound = 0;
    sTournament = m_view.tournamentName().trimmed();
    // The name becomes a folder name; one that could reach outside its folder makes nothing.
    if (!isPlainFolderName(sTournament)) {
        refuseRun(QStringLiteral("Invalid Folder Name"));
        return;
    }
    const QString base = outputBase(m_programDir);
    m_folder = chooseTournamentFolder(base, sTournament);
    // A folder away from the program is named in the first line, so the operator finds it.
    QString startText = QStringLiteral(" - Tournament Starting");
    if (base != m_programDir)
        startText += QStringLiteral(" in ") + QDir::toNativeSeparators(m_folder);
    QString error;
    if (!m_files.open(m_folder, bLogCenters, bLogMoves, startText, &error)) {
        qWarning("Rokal: %s", qPrintable(error));
        refuseRun(QStringLiteral("Folder Not Created"));
        return;
    }
    m_finishedRound = 0;
    m_finishedGame = 0;
    beginRunning(QStringLiteral("Starting Tournament"));
    StartRound();
}

void Tournament::Resume(const QString &folder, const ResumePoint &point)
{
    if (bRunning)
        return;
    takeSetUp(point.ini.seed);
    QString error;
    if (!m_files.openForAppend(folder, bLogCenters, bLogMoves, &error)) {
        qWarning("Rokal: %s", qPrintable(error));
        refuseRun(QStringLiteral("Folder Not Opened"));
        return;
    }
    m_folder = folder;
    sTournament = m_general.sName.trimmed();
    // The line-ups go on from where the generator stood, as if the tournament had never stopped.
    if (m_runSeed) {
        m_random.discard(point.ini.draws);
        m_draws = point.ini.draws;
    }
    m_finishedRound = point.ini.iRound;
    m_finishedGame = point.ini.iGame;
    m_files.log(QStringLiteral(" - Tournament Resuming"));
    m_files.logEmptyLines(1);
    beginRunning(QStringLiteral("Resuming Tournament"));
    m_scoreboard.continueFromResults();
    // The interruption may have come between a round's last game and the lines that close it.
    if (!point.previousRoundEnded) {
        m_files.log(
            QStringLiteral(" - Ending Round %1 of %2").arg(point.iRound - 1).arg(m_view.roundsText()));
        m_files.logEmptyLines(1);
    }
    if (!point.roundStarted) {
        iRound = static_cast<qint16>(point.iRound - 1);
        StartRound();
        return;
    }
    iRound = point.iRound;
    iGame = static_cast<qint16>(point.iGame - 1);
    iTry = static_cast<qint16>(point.iTry - 1);
    m_view.setStatus(2, QStringLiteral("Round %1 of %2").arg(iRound).arg(m_view.roundsText()));
    if (m_general.iRounds == iRound && point.iGame == gamesInRound())
        m_view.setRunEnabled(false);
    StartGame();
}

void Tournament::takeSetUp(std::optional<quint32> seed)
{
    m_view.EnableControls(false);
    m_finishing = false;
    m_runSeed = seed;
    if (m_runSeed)
        m_random.seed(*m_runSeed);
    m_draws = 0;
    bLogCenters = m_view.logCentresTicked();
    bLogMoves = m_view.logMovesTicked();
    m_general.sName = m_view.tournamentName();
    m_general.sIP = m_view.serverHost();
    m_general.sPort = m_view.serverPort();
    m_general.iRounds = static_cast<qint32>(leadingNumber(m_view.roundsText()));
    m_general.bLogCenters = bLogCenters;
    m_general.bLogMoves = bLogMoves;
}

void Tournament::beginRunning(const QString &status)
{
    bRunning = true;
    bPaused = false;
    m_held = false;
    m_view.setRunCaption(QStringLiteral("Pause"));
    m_view.setStatus(1, status);
    m_view.showTournamentFolder(m_folder);
    m_scoreboard.start(m_folder, plannedGames(m_setup.lNumGames, m_general.iRounds));
    writeIni();
}

void Tournament::writeIni()
{
    TournamentIni ini;
    ini.general = m_general;
    ini.setup = m_setup;
    ini.iRound = m_finishedRound;
    ini.iGame = m_finishedGame;
    ini.seed = m_runSeed;
    ini.draws = m_draws;
    QString error;
    // The records go on without it: only a later resume needs the file.
    if (!ini.write(m_folder, &error))
        qWarning("Rokal: %s", qPrintable(error));
}

void Tournament::refuseRun(const QString &reason)
{
    m_view.setStatus(1, QStringLiteral("Idle"));
    m_view.setStatus(2, reason);
    m_view.EnableControls(true);
}

void Tournament::StartRound()
{
    ++iRound;
    iGame = 0;
    newGame();
    const QString of = QString::number(iRound) + QStringLiteral(" of ") + m_view.roundsText();
    m_view.setStatus(2, QStringLiteral("Round ") + of);
    m_files.log(QStringLiteral(" - Starting Round ") + of);
    m_files.logEmptyLines(1);
    StartGame();
}

void Tournament::NextGame()
{
    const qint32 games = gamesInRound();
    const auto rounds = static_cast<qint32>(leadingNumber(m_view.roundsText()));
    if (iGame < games && !m_finishing) {
        // The last game of the tournament cannot be paused.
        if (rounds == iRound && iGame + 1 == games)
            m_view.setRunEnabled(false);
        newGame();
        StartGame();
        return;
    }
    m_files.log(QStringLiteral(" - Ending Round ") + QString::number(iRound) + QStringLiteral(" of ") +
                m_view.roundsText());
    m_files.logEmptyLines(1);
    if (rounds > iRound && !m_finishing)
        StartRound();
    else
        endTournament(QStringLiteral(" - Ending Tournament"), QStringLiteral("Tournament Completed"));
}

void Tournament::newGame()
{
    iTry = 0;
    m_retries.newGame();
}

void Tournament::endTournament(const QString &lastLine, const QString &status)
{
    m_relaunch.stop();
    m_files.log(lastLine);
    m_files.close();
    m_scoreboard.stop();
    m_view.setStatus(1, QStringLiteral("Idle"));
    m_view.setStatus(2, status);
    m_view.setRunCaption(QStringLiteral("Run"));
    m_view.setRunEnabled(true);
    m_view.EnableControls(true);
    bRunning = false;
}

void Tournament::abandon()
{
    if (!bRunning)
        return;
    m_relaunch.stop();
    if (m_game)
        m_game->stop(GameEnd::Abandoned);
    m_files.log(QStringLiteral(" - Tournament Abandoned"));
    m_files.close();
    m_scoreboard.stop();
    bRunning = false;
}

void Tournament::finishAfterGame()
{
    m_finishing = true;
    // Held, or waiting to try a failed game again, nothing runs: the tournament ends now.
    if (std::exchange(m_held, false) || m_relaunch.isActive()) {
        m_relaunch.stop();
        m_retryOnContinue = false;
        NextGame();
    }
}

qint32 Tournament::gamesInRound() const
{
    if (iRound < 1 || iRound > Bot::kRounds)
        return 0;
    return m_setup.lNumGames.at(static_cast<size_t>(iRound - 1));
}

std::array<qint64, 8> Tournament::processIds() const
{
    return m_game ? m_game->processIds() : std::array<qint64, 8>{};
}

void Tournament::StartGame()
{
    if (!m_runSeed)
        m_random.seed(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
    ++iGame;
    ++iTry;
    if (m_game)
        m_game->deleteLater();
    m_game =
        new Game(GameNumber{iRound, iGame, gamesInRound(), iTry}, m_setup, m_view, m_files, m_observer, this);
    m_game->setLaunchSeam(m_launchSeam);
    m_game->setRandom([this] { return uniform(); });
    m_game->setLogCentres(bLogCenters);
    if (!m_setup.bOutputToTerminal)
        m_game->setOutputFolder(QDir(m_folder).filePath(QStringLiteral("output")));
    connect(m_game, &Game::problemReported, this, [this](const QString &line, const QString &brief) {
        m_lastProblem = brief;
        m_view.reportProblem(line);
    });
    connect(m_game, &Game::serverStarted, this, &Tournament::serverStarted);
    connect(m_game, &Game::launched, this, &Tournament::gameLaunched);
    connect(m_game, &Game::ending, this, &Tournament::onGameEnding);
    // The line-up's draws are counted in tournament.ini as soon as they are taken.
    if (m_runSeed)
        connect(m_game, &Game::seated, this, &Tournament::writeIni);
    connect(m_game, &Game::finished, this, &Tournament::onGameFinished);
    m_scoreboard.follow(*m_game);
    m_game->start();
}

void Tournament::relaunch()
{
    // The same game again, with the next try number and a fresh line-up.
    --iGame;
    StartGame();
}

void Tournament::hold(bool retry)
{
    m_view.setStatus(1, QStringLiteral("Paused"));
    m_held = true;
    m_retryOnContinue = retry;
}

void Tournament::onGameEnding()
{
    // The game's records are written: it counts as finished from here, even if the program
    // is stopped during the wind-down.
    m_finishedRound = iRound;
    m_finishedGame = iGame;
    writeIni();
    Q_EMIT gameEnding();
}

void Tournament::onGameFinished(GameEnd end)
{
    switch (end) {
    case GameEnd::Ended:
        m_scoreboard.gameFinished();
        if (bPaused) {
            hold(false);
            return;
        }
        NextGame();
        return;
    case GameEnd::TimedOut:
    case GameEnd::Failed:
        // Once the end is asked for, a failed try is not played again.
        if (m_finishing)
            NextGame();
        else
            afterFailedTry(end);
        return;
    case GameEnd::LaunchFailed:
        // A launch that cannot succeed is never tried again: the tournament ends here.
        endTournament(QStringLiteral(" - Tournament Stopped"), QStringLiteral("Launch Failed"));
        return;
    case GameEnd::Abandoned:
        return;
    }
}

void Tournament::afterFailedTry(GameEnd end)
{
    if (!m_lastProblem.isEmpty())
        m_view.setStatus(4, m_lastProblem);
    const RetryPolicy::Decision decision =
        m_retries.afterFailure(end == GameEnd::Failed, iTry, m_setup.iMaxTries, m_setup.lGSTO);
    if (decision.giveUp) {
        m_files.log(QStringLiteral(" - Game Abandoned Round %1 Game %2 of %3 Try %4")
                        .arg(iRound)
                        .arg(iGame)
                        .arg(gamesInRound())
                        .arg(iTry));
        m_files.logEmptyLines(1);
        if (bPaused)
            hold(false);
        else
            NextGame();
        return;
    }
    // A pending pause holds before the next try, so a game that keeps failing can be stopped.
    if (bPaused)
        hold(true);
    else if (decision.delayMs == 0)
        relaunch();
    else
        m_relaunch.start(decision.delayMs);
}

float Tournament::uniform()
{
    // 24 random bits give a float in [0, 1) exactly; a float distribution can round up to 1.
    ++m_draws;
    return static_cast<float>(m_random() >> 8) / 16777216.0f;
}
