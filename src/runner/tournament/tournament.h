#pragma once

#include "daide/observer.h"
#include "daide/reports.h"
#include "model/setup.h"
#include "runner/game/game.h"
#include "runner/records/madefolder.h"
#include "runner/records/tournamentfiles.h"
#include "runner/tournament/firstcheck.h"
#include "runner/tournament/gameslot.h"
#include "runner/tournament/gametries.h"
#include "runner/tournament/journal.h"
#include "runner/tournament/lineup.h"
#include "runner/tournament/outcome.h"
#include "runner/tournament/retiredgames.h"
#include "runner/tournament/schedule.h"
#include "runner/tournament/scoreboard.h"
#include "runner/tournament/tournamentsetup.h"

#include <QList>
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;
struct ResumePoint;

// A tournament from Run to its last result: the folder and its files, the games' tries, and
// what it tells its front ends. GameSchedule decides which game each place plays next; each try
// is a Game of its own, which the tournament starts, follows and frees once it is done.
//
// The front ends learn everything from the signals below, the same for the window and for
// rokal-cli: every event about a game carries its GameId, and finished() says how it ended.
class Tournament : public QObject
{
    Q_OBJECT
public:
    using State = GameSchedule::State;

    Tournament(Setup &setup, QTcpSocket &ws, QObject *parent = nullptr);
    ~Tournament() override;

    // The Run button: Run with the set-up given, or Pause, or Continue, by the state.
    void cmdRunClick(const TournamentSetup &setUp);
    void Run(const TournamentSetup &setUp);
    // Goes on with the interrupted tournament of the folder, as checkTournamentFolder found it,
    // with the folder's own set-up: its files are appended to, and its first unfinished game is
    // played with the next try number.
    void Resume(const QString &folder, const ResumePoint &point, const TournamentSetup &setUp);
    void pause();
    void proceed();
    // Stops everything of a tournament at once, as when the window closes.
    void abandon();
    // Ends the tournament once the running games are over.
    void finishAfterGame();
    // A seed gives every try of every game its line-up from (seed, round, game, try), so the
    // same plan and seed give the same line-ups; without one they are drawn at random.
    void setSeed(std::optional<quint32> seed) { m_seed = seed; }
    // Run plays this one game of the plan alone, with its tries from 1, as a batch job of a
    // cluster does (rokal-cli --play-game): the other games are passed over, and the tournament
    // ends with the game's round.
    void playOnly(qint16 round, qint16 game) { m_only = std::pair{round, game}; }

    // The directory that stands for the program's own, where tournament folders are made.
    void setProgramDirectory(const QString &directory) { m_programDir = directory; }
    QString outputFolder() const { return m_folder; }
    // Replaces the starting of the processes and the connection, for tests of the stepping.
    void setLaunchSeam(std::function<void()> launch) { m_tries.setLaunchSeam(std::move(launch)); }

    State state() const { return m_schedule.state(); }
    // From Run, the check of the bots before round 1 included, to the end.
    bool running() const { return state() != State::Idle || m_firstCheck.running(); }
    bool paused() const { return state() == State::PausePending || state() == State::Paused; }
    // The set-up of the tournament running or last run, as taken at Run.
    const TournamentSetup &setUp() const { return m_setUp; }
    // The last game of the round that was started.
    qint16 game() const { return m_schedule.lastStarted(); }
    // How many of the round's games are over, and how many it has.
    qint32 gamesOverInRound() const { return m_schedule.gamesOverInRound(); }
    qint32 gamesInRound() const { return m_schedule.gamesInRound(); }
    // The try being played or wound down in the first slot; null between games.
    Game *currentGame() const;
    // The process ids of the first slot's try; all 0 between games.
    std::array<qint64, 8> processIds() const;

Q_SIGNALS:
    void stateChanged(Tournament::State state);
    // Run or Resume did not begin, and why.
    void refused(const TournamentRefusal &refusal);
    // The tournament's folder is open and the run begins (resumed: it goes on in the folder).
    void folderOpened(const QString &folder, bool resumed);
    void roundChanged(qint16 round, qint32 rounds);
    // The tournament's last game starts: it can no longer be paused.
    void lastGameStarting();
    // With several games at once: the games in their places changed.
    void gamesInPlacesChanged(const QList<GameId> &games);
    // A log line as written (date and text; a game's without its tag). The tournament's own
    // lines carry a GameId that names no game.
    void gameLogged(const GameId &game, const QString &line);
    void problemLogged(const GameId &game, const ProblemNote &problem);
    void gameConnected(const GameId &game);
    void turnReported(const GameId &game, const TurnReport &turn);
    void gameWindingDown(const GameId &game, GameEnd reason);
    // A try failed and the next is decided: the word of its last problem ("Bot Exited").
    void tryFailed(const GameId &game, const QString &brief);
    void standingsChanged(const Standings &standings);
    void statisticsChanged(const Statistics &statistics);
    // What each configured bot did so far, as bots.txt has it: when the run begins and after
    // every try that leaves seats.
    void botsChanged(const BotsTable &bots);
    void liveGameChanged(const LiveGame &game);
    void liveGamesChanged(const QStringList &titles, const QList<LiveGame> &games);
    void progressChanged(const TournamentProgress &progress);
    void finished(const TournamentOutcome &outcome);
    // Run checks this many bots before round 1; each check's result as it ends. A failed check
    // refuses the run ("Bot Check Failed").
    void botsChecking(int bots);
    void botChecked(const BotCheckResult &result);
    // A game's server has been started (the launch goes on).
    void serverStarted();
    // A game's processes have all been started and its watchdog armed.
    void gameLaunched();
    // A game has ended normally and its wind-down begins.
    void gameEnding();

private:
    // Takes the set-up, prepares one slot per game at once; the refusal when it cannot run.
    std::optional<TournamentRefusal> takeSetUp(const TournamentSetup &setUp);
    // Starts the check of the bots before round 1; false when there is none to check.
    bool checkBotsFirst();
    // Makes the tournament's folder and begins round 1.
    void openAndBegin();
    void beginRunning(bool resumed);
    GameSchedule::Plan plan() const;
    void StartGame(const GameId &game);
    void wire(Game &game, const GameId &id);
    void onGameEnding(const GameId &game);
    void onGameFinished(Game *game, GameEnd end);
    void onRoundStarting(qint16 round);
    void onScheduleEnded(bool complete);
    void stopAllGames();
    // Rewrites the folder's tournament.ini with the set-up and the last finished game.
    void writeIni();
    void refuse(const TournamentRefusal &refusal);
    void endTournament(const QString &lastLine, TournamentOutcome::Ending ending, const QString &status,
                       const QString &reason = {});
    // A record could not be written: every game stops and the tournament ends, never as completed.
    void stopForFailedWrite();

    Setup &m_setup;
    Observer m_observer;
    TournamentFiles m_files;
    TournamentJournal m_journal{m_files};
    MadeFolder m_madeFolder;
    // What stops the tournament, told to endTournament.
    TournamentOutcome::Stop m_stop = TournamentOutcome::Stop::None;
    GameSchedule m_schedule;
    Scoreboard m_scoreboard;
    GameTries m_tries;
    TournamentSetup m_setUp;
    QString m_programDir;
    QString m_folder;
    std::vector<std::unique_ptr<GameSlot>> m_slots;
    std::optional<quint32> m_seed;
    std::optional<std::pair<qint16, qint16>> m_only;
    // Games played before this run, in a resumed folder.
    int m_playedBefore = 0;
    RetiredGames m_retired;
    FirstCheck m_firstCheck;
};
