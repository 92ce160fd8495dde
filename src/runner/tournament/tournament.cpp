#include "runner/tournament/tournament.h"

#include "daide/records.h"
#include "model/wholenumber.h"
#include "runner/records/resumecheck.h"
#include "runner/records/tournamentini.h"
#include "runner/tournament/tournamentview.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

Tournament::Tournament(Setup &setup, TournamentView &view, QTcpSocket &ws, QObject *parent)
    : QObject(parent), m_setup(setup), m_view(view), m_observer(ws),
      m_programDir(QCoreApplication::applicationDirPath()), m_scoreboard(view)
{
    connect(this, &Tournament::gameLaunched, this, [this] { m_madeFolder.keep(); });
    // The write fails deep inside a game's handlers; the tournament stops as soon as they return.
    m_files.setFailureHandler([this](const WriteFailure &) {
        QMetaObject::invokeMethod(this, &Tournament::stopForFailedWrite, Qt::QueuedConnection);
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
        if (pauseRelaunches())
            holdWhenIdle();
    } else {
        m_view.setRunCaption(QStringLiteral("Pause"));
        bPaused = false;
        // Continue during the game in which Pause was pressed only withdraws the pause: the
        // next game starts when this one has ended, never while its processes run.
        m_held = false;
        for (const std::unique_ptr<GameSlot> &slot : m_slots) {
            if (std::exchange(slot->retryOnContinue, false))
                relaunch(*slot);
        }
        NextGame();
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
    if (!prepareSlots())
        return;
    const QString base = recordsBase(m_general.sRecords, m_programDir);
    if (base.isEmpty()) {
        refuseRun(QStringLiteral("Folder Not Created"));
        return;
    }
    // The second tournament of a name adds a counter to it: refused now, not then.
    if (!fitsAsNumberedFolder(base, sTournament)) {
        refuseRun(QStringLiteral("Folder Name Too Long"));
        return;
    }
    m_folder = chooseTournamentFolder(base, sTournament);
    m_madeFolder.made(m_folder);
    QString error;
    if (!m_files.open(m_folder, bLogCenters, bLogMoves, QStringLiteral(" - Tournament Starting"), &error)) {
        qWarning("Rokal: %s", qPrintable(error));
        m_madeFolder.removeUnlessKept();
        refuseRun(QStringLiteral("Folder Not Created"));
        return;
    }
    m_finishedRound = 0;
    m_finishedGame = 0;
    m_endedAfter.clear();
    m_resumedTries.clear();
    beginRunning(QStringLiteral("Starting Tournament"));
    m_madeFolder.noteWritten();
    // A folder away from the program is named where the operator looks for what went wrong; the
    // status bar's tip names it too.
    if (m_general.sRecords.trimmed().isEmpty() && base != m_programDir)
        noteProblem(QStringLiteral(" - The program's folder cannot be written to: the records are in ") +
                    QDir::toNativeSeparators(m_folder));
    if (m_only)
        iRound = static_cast<qint16>(m_only->first - 1);
    StartRound();
}

void Tournament::Resume(const QString &folder, const ResumePoint &point)
{
    if (bRunning)
        return;
    // The folder goes on from an earlier run: it stays whatever happens to this one.
    m_madeFolder.keep();
    takeSetUp(point.ini.seed);
    if (!prepareSlots())
        return;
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
    m_endedAfter = point.ini.endedAfter;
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
    iGame = static_cast<qint16>(point.iGame);
    m_ended.assign(static_cast<size_t>(gamesInRound()), false);
    std::fill_n(m_ended.begin(), std::clamp<qsizetype>(point.iGame - 1, 0, gamesInRound()), true);
    for (const qint16 game : point.ini.endedAfter)
        m_ended.at(static_cast<size_t>(game - 1)) = true;
    m_resumedTries = point.lastTries;
    m_view.setStatus(2, QStringLiteral("Round %1 of %2").arg(iRound).arg(m_view.roundsText()));
    if (m_general.iRounds == iRound && point.iGame == gamesInRound())
        m_view.setRunEnabled(false);
    GameSlot &first = *m_slots.front();
    first.iGame = iGame;
    first.iTry = static_cast<qint16>(point.iTry);
    first.retries.newGame();
    StartGame(first);
    fillSlots();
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
    m_general.iGamesAtOnce = std::clamp(m_view.gamesAtOnce(), 1, mostGamesAtOnce());
    m_general.sRecords = m_view.recordsFolder();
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
    m_scoreboard.setPlaces(static_cast<int>(m_slots.size()));
    writeIni();
}

void Tournament::writeIni()
{
    TournamentIni ini;
    ini.general = m_general;
    ini.setup = m_setup;
    ini.iRound = m_finishedRound;
    ini.iGame = m_finishedGame;
    ini.endedAfter = m_endedAfter;
    ini.seed = m_runSeed;
    ini.draws = m_draws;
    QString error;
    // The records go on without it: only a later resume needs the file. The operator is told,
    // so an interrupted tournament is not expected to resume from where it stopped.
    if (!ini.write(m_folder, &error))
        noteProblem(QStringLiteral(" - tournament.ini could not be written, so this folder cannot be resumed "
                                   "from here: ") +
                    error);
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
    m_ended.assign(static_cast<size_t>(gamesInRound()), false);
    // The games that are not played count as ended, so the round passes them over.
    if (m_only) {
        m_ended.assign(m_ended.size(), true);
        m_ended.at(static_cast<size_t>(m_only->second - 1)) = false;
    }
    m_endedAfter.clear();
    m_resumedTries.clear();
    const QString of = QString::number(iRound) + QStringLiteral(" of ") + m_view.roundsText();
    m_view.setStatus(2, QStringLiteral("Round ") + of);
    m_files.log(QStringLiteral(" - Starting Round ") + of);
    m_files.logEmptyLines(1);
    fillSlots();
}

void Tournament::NextGame()
{
    fillSlots();
    // A round ends when its last game has ended, not when it has started.
    if (!bRunning || anyBusy() || (iGame < gamesInRound() && !m_finishing))
        return;
    const auto rounds = static_cast<qint32>(leadingNumber(m_view.roundsText()));
    m_files.log(QStringLiteral(" - Ending Round ") + QString::number(iRound) + QStringLiteral(" of ") +
                m_view.roundsText());
    m_files.logEmptyLines(1);
    if (rounds > iRound && !m_finishing && !m_only)
        StartRound();
    else
        endTournament(QStringLiteral(" - Ending Tournament"), QStringLiteral("Tournament Completed"));
}

void Tournament::endTournament(const QString &lastLine, const QString &status)
{
    dropRelaunches();
    m_files.log(lastLine);
    m_files.close();
    m_scoreboard.stop();
    // A record that was not written makes no tournament complete, however far it went.
    const std::optional<WriteFailure> failure = m_files.failure();
    if (failure)
        noteProblem(QStringLiteral(" - Write Failed: %1: %2").arg(failure->file, failure->reason));
    m_view.setStatus(1, QStringLiteral("Idle"));
    m_view.setStatus(2, failure ? QStringLiteral("Write Failed") : status);
    m_view.setRunCaption(QStringLiteral("Run"));
    m_view.setRunEnabled(true);
    m_view.EnableControls(true);
    bRunning = false;
}

void Tournament::stopForFailedWrite()
{
    if (!bRunning)
        return;
    stopAllGames();
    endTournament(QStringLiteral(" - Tournament Stopped"), QStringLiteral("Write Failed"));
}

void Tournament::noteProblem(const QString &line)
{
    m_files.problem(line);
    m_view.reportProblem(line);
}

void Tournament::abandon()
{
    if (!bRunning)
        return;
    stopAllGames();
    m_files.log(QStringLiteral(" - Tournament Abandoned"));
    m_files.close();
    m_scoreboard.stop();
    bRunning = false;
}

void Tournament::finishAfterGame()
{
    m_finishing = true;
    // Held, or waiting to try a failed game again, nothing runs: the tournament ends now.
    const bool held = std::exchange(m_held, false);
    dropRelaunches();
    if (held || !anyRunning())
        NextGame();
}

qint32 Tournament::gamesInRound() const
{
    if (iRound < 1 || iRound > Bot::kRounds)
        return 0;
    return m_setup.lNumGames.at(static_cast<size_t>(iRound - 1));
}

float Tournament::uniform()
{
    // 24 random bits give a float in [0, 1) exactly; a float distribution can round up to 1.
    ++m_draws;
    return static_cast<float>(m_random() >> 8) / 16777216.0f;
}
