#pragma once

#include "daide/observer.h"
#include "model/setup.h"
#include "runner/process.h"
#include "runner/tournamentfiles.h"
#include "runner/watchdog.h"

#include <QObject>

#include <array>
#include <functional>
#include <random>

class QTcpSocket;
class TournamentView;

// A tournament from Run to its last result: the folder and its files, the stepping from
// game to game and round to round, the launch of each game's processes, the reports that
// the server sends while it runs, the watchdog and the wind-down at the end of each game.
class Tournament : public QObject
{
    Q_OBJECT
public:
    Tournament(Setup &setup, TournamentView &view, QTcpSocket &ws, QObject *parent = nullptr);
    ~Tournament() override;

    // The Run button: Run, Pause or Continue by the state of the tournament.
    void cmdRunClick();
    // Stops everything of a tournament at once, as when the window closes.
    void abandon();

    // The directory that stands for the program's own, where tournament folders are made.
    void setProgramDirectory(const QString &directory) { m_programDir = directory; }
    QString outputFolder() const { return m_folder; }
    // Replaces the starting of the processes and the connection, for tests of the stepping.
    void setLaunchSeam(std::function<void()> launch) { m_launchSeam = std::move(launch); }

    bool running() const { return bRunning; }
    bool paused() const { return bPaused; }
    qint16 game() const { return iGame; }
    QString year() const { return sYear; }
    const Watchdog &watchdog() const { return tim; }
    const std::array<qint64, 8> &processIds() const { return lPID; }

Q_SIGNALS:
    // The server of a game has been started (the launch goes on).
    void serverStarted();
    // A game's processes have all been started and its watchdog armed.
    void gameLaunched();
    // A game has ended normally and its wind-down begins.
    void gameEnding();

public:
    void HandleNOW(const QByteArray &message);
    void HandleSCO(const QByteArray &message);
    void HandleSMR(const QByteArray &message);
    void EndGame();

private:
    void Run();
    void StartRound();
    void NextGame();
    void refuseRun(const QString &reason);
    void endTournament(const QString &lastLine, const QString &status);
    void onRepresentation();
    void StartGame();
    bool launchProcesses();
    bool startSlot(int slot, const QString &commandLine, const QString &directory);
    void stopLaunch(const QString &reason);
    void RestartTurnTimer();
    void onExpired();
    void onSummary(const QByteArray &message);
    void stopAllProcesses();
    qint32 gamesInRound() const;
    // Lets pending events run; false when the tournament was abandoned meanwhile.
    bool processPendingEvents();
    float uniform();

    Setup &m_setup;
    TournamentView &m_view;
    Observer m_observer;
    Watchdog tim;
    TournamentFiles m_files;
    QString m_programDir;
    QString m_folder;
    std::function<void()> m_launchSeam;
    std::mt19937 m_random;

    bool bRunning = false;
    bool bPaused = false;
    // The game has ended with a pause pending; Continue starts the next one.
    bool m_held = false;
    // Between a launch and the end of its game: reports only count while this is set.
    bool m_gameInProgress = false;
    bool m_launching = false;
    QByteArray m_summaryDuringLaunch;
    bool bLogCenters = false;
    bool bLogMoves = false;
    qint16 iRound = 0;
    qint16 iGame = 0;
    qint16 iTry = 0;
    QString sTournament;
    QString sYear;
    std::array<qint64, 8> lPID{};
    std::array<ProcessHandle, 8> hProc;
};
