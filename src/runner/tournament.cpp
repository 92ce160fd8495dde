#include "runner/tournament.h"

#include "daide/records.h"
#include "model/wholenumber.h"
#include "runner/tournamentview.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>

Tournament::Tournament(Setup &setup, TournamentView &view, QTcpSocket &ws, QObject *parent)
    : QObject(parent), m_setup(setup), m_view(view), m_observer(ws),
      m_programDir(QCoreApplication::applicationDirPath())
{
    connect(&tim, &Watchdog::expired, this, &Tournament::onExpired);
    connect(&m_observer, &Observer::representationReceived, this, &Tournament::onRepresentation);
    connect(&m_observer, &Observer::turnReportReceived, this, [this](const QByteArray &message) {
        if (m_gameInProgress)
            HandleNOW(message);
    });
    connect(&m_observer, &Observer::centreReportReceived, this, [this](const QByteArray &message) {
        if (m_gameInProgress)
            HandleSCO(message);
    });
    connect(&m_observer, &Observer::summaryReceived, this, &Tournament::onSummary);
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
    } else {
        m_view.setRunCaption(QStringLiteral("Pause"));
        bPaused = false;
        // Continue during the game in which Pause was pressed only withdraws the pause: the
        // next game starts when this one has ended, never while its processes run.
        if (m_held) {
            m_held = false;
            NextGame();
        }
    }
}

void Tournament::Run()
{
    m_view.EnableControls(false);
    iRound = 0;
    bLogCenters = m_view.logCentresTicked();
    bLogMoves = m_view.logMovesTicked();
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
    bRunning = true;
    bPaused = false;
    m_held = false;
    m_view.setRunCaption(QStringLiteral("Pause"));
    m_view.setStatus(1, QStringLiteral("Starting Tournament"));
    m_view.showTournamentFolder(m_folder);
    StartRound();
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
    iTry = 0;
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
    if (iGame < games) {
        // The last game of the tournament cannot be paused.
        if (rounds == iRound && iGame + 1 == games)
            m_view.setRunEnabled(false);
        iTry = 0;
        StartGame();
        return;
    }
    m_files.log(QStringLiteral(" - Ending Round ") + QString::number(iRound) + QStringLiteral(" of ") +
                m_view.roundsText());
    m_files.logEmptyLines(1);
    if (rounds > iRound)
        StartRound();
    else
        endTournament(QStringLiteral(" - Ending Tournament"), QStringLiteral("Tournament Completed"));
}

void Tournament::endTournament(const QString &lastLine, const QString &status)
{
    m_files.log(lastLine);
    m_files.close();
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
    tim.disarm();
    m_observer.Close();
    m_gameInProgress = false;
    stopAllProcesses();
    m_files.log(QStringLiteral(" - Tournament Abandoned"));
    m_files.close();
    bRunning = false;
}

qint32 Tournament::gamesInRound() const
{
    if (iRound < 1 || iRound > Bot::kRounds)
        return 0;
    return m_setup.lNumGames.at(static_cast<size_t>(iRound - 1));
}

void Tournament::onRepresentation()
{
    m_view.setStatus(1, QStringLiteral("Connected"));
    m_view.setStatus(3, gameStatusText(iGame, gamesInRound()));
    m_view.setStatus(4, QStringLiteral("Game Starting"));
}
