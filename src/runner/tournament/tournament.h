#pragma once

#include "daide/observer.h"
#include "model/setup.h"
#include "model/setupsection.h"
#include "runner/game/game.h"
#include "runner/records/madefolder.h"
#include "runner/records/tournamentfiles.h"
#include "runner/tournament/gameslot.h"
#include "runner/tournament/retrypolicy.h"
#include "runner/tournament/scoreboard.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class QTcpSocket;
class TournamentView;
struct ResumePoint;

// A tournament from Run to its last result: the folder and its files, the stepping from game
// to game and round to round, and the pause. Each try of a game is a Game of its own; the
// tournament starts it, and decides what comes next when it has finished.
class Tournament : public QObject
{
    Q_OBJECT
public:
    Tournament(Setup &setup, TournamentView &view, QTcpSocket &ws, QObject *parent = nullptr);
    ~Tournament() override;

    // The Run button: Run, Pause or Continue by the state of the tournament.
    void cmdRunClick();
    // Goes on with the interrupted tournament of the folder, as checkTournamentFolder found it,
    // with the set-up that the view and the set-up now hold (the folder's own): its files are
    // appended to, and its first unfinished game is played with the next try number.
    void Resume(const QString &folder, const ResumePoint &point);
    // Stops everything of a tournament at once, as when the window closes.
    void abandon();
    // Ends the tournament once the running game is over, with the end lines of its round and of
    // the tournament, as after a last game.
    void finishAfterGame();
    // A seed draws every game's line-up from one generator seeded at Run, so the same plan and
    // seed give the same line-ups; without one, each launch reseeds from the clock.
    void setSeed(std::optional<quint32> seed) { m_seed = seed; }
    // Run plays this one game of the plan alone, with its tries, as a batch job of a cluster
    // does (rokal-cli --play-game): the other games are passed over, and the tournament ends
    // with the game's round.
    void playOnly(qint16 round, qint16 game) { m_only = std::pair{round, game}; }

    // The directory that stands for the program's own, where tournament folders are made.
    void setProgramDirectory(const QString &directory) { m_programDir = directory; }
    QString outputFolder() const { return m_folder; }
    // Replaces the starting of the processes and the connection, for tests of the stepping.
    void setLaunchSeam(std::function<void()> launch) { m_launchSeam = std::move(launch); }

    bool running() const { return bRunning; }
    bool paused() const { return bPaused; }
    // The last game of the round that was started.
    qint16 game() const { return iGame; }
    // The try being played or wound down in the first slot; null between games.
    Game *currentGame() const;
    // The process ids of the first slot's try; all 0 between games.
    std::array<qint64, 8> processIds() const;

Q_SIGNALS:
    // A game's server has been started (the launch goes on).
    void serverStarted();
    // A game's processes have all been started and its watchdog armed.
    void gameLaunched();
    // A game has ended normally and its wind-down begins.
    void gameEnding();

private:
    void Run();
    // Takes what the tournament runs with from the view, locks the set-up and seeds the
    // line-ups' generator when there is a seed.
    void takeSetUp(std::optional<quint32> seed);
    void beginRunning(const QString &status);
    // One slot per game at once, each with its place; false, refusing the run, when the set-up
    // cannot give every game a port of its own.
    bool prepareSlots();
    void StartRound();
    void NextGame();
    // Starts the round's next games in the slots that are free, unless paused or finishing.
    void fillSlots();
    void StartGame(GameSlot &slot);
    void onGameEnding(const Game &game);
    void onGameFinished(Game *game, GameEnd end);
    void afterFailedTry(GameSlot &slot, GameEnd end);
    void relaunch(GameSlot &slot);
    // A pause holds once no game runs and no try waits to start: Continue then plays the same
    // games again where a try failed, and the next ones.
    void holdWhenIdle();
    // Turns every wait for a next try into a try on Continue; true when there was one.
    bool pauseRelaunches();
    // Forgets every next try still waiting.
    void dropRelaunches();
    GameSlot *slotOf(const Game *game) const;
    bool anyBusy() const;
    bool anyRunning() const;
    void stopAllGames();
    void showRunningGames();
    // Rewrites the folder's tournament.ini with the set-up and the last finished game.
    void writeIni();
    void refuseRun(const QString &reason);
    void endTournament(const QString &lastLine, const QString &status);
    // A record could not be written: every game stops and the tournament ends, never as completed.
    void stopForFailedWrite();
    // A line of problems.txt that belongs to no game, shown in the window too.
    void noteProblem(const QString &line);
    qint32 gamesInRound() const;
    float uniform();

    Setup &m_setup;
    TournamentView &m_view;
    Observer m_observer;
    TournamentFiles m_files;
    MadeFolder m_madeFolder;
    QString m_programDir;
    QString m_folder;
    std::function<void()> m_launchSeam;
    std::mt19937 m_random;
    std::vector<std::unique_ptr<GameSlot>> m_slots;
    // The games of the round that have ended, so the last finished game is the last of an
    // unbroken run from game 1 when games end out of order.
    std::vector<bool> m_ended;
    Scoreboard m_scoreboard;

    bool bRunning = false;
    bool bPaused = false;
    // The game has ended with a pause pending; Continue starts the next one, or the same one
    // again after a try that failed.
    bool m_held = false;
    bool m_finishing = false;
    std::optional<quint32> m_seed;
    std::optional<std::pair<qint16, qint16>> m_only;
    // The seed of the tournament running: the one set, or a resumed folder's.
    std::optional<quint32> m_runSeed;
    // Draws given by the generator since it was seeded, kept in tournament.ini for a resume.
    quint64 m_draws = 0;
    bool bLogCenters = false;
    bool bLogMoves = false;
    GeneralSetup m_general;
    qint16 m_finishedRound = 0;
    qint16 m_finishedGame = 0;
    QList<qint16> m_endedAfter;
    // The last tries that a resumed folder's log shows for its round's games.
    QMap<qint16, qint16> m_resumedTries;
    qint16 iRound = 0;
    qint16 iGame = 0;
    QString sTournament;
};
