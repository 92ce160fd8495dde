#pragma once

#include "model/setup.h"
#include "runner/game/gameid.h"
#include "runner/tournament/retrypolicy.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct ResumePoint;

// The stepping of a tournament through its plan: which game each place plays next, the tries of
// a game that failed, the rounds, and the pause. It starts no process: it hands each try to its
// starter, and is told when a game was played and when a try is over. Tests drive it directly.
//
// A round's games start in order as places come free, and the round ends once each of its games
// was played or given up. With several places, a place that comes free once every game of the
// open rounds has started takes the next round's first game (no line-up depends on an earlier
// result), so rounds overlap: the round whose games are recorded is the oldest still open, and
// a game of a later round that ends first is ahead(), its records held until its round's turn.
// A failed try is played again in its own place, at once or after the retry policy's wait; a
// pause lets the running games finish and starts nothing new, not even a next try, until
// Continue.
class GameSchedule : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Idle,
        Running,
        // Pause was pressed: the running games finish, nothing new starts.
        PausePending,
        // Paused with nothing running.
        Paused,
        // The end was asked for: the running games finish, failed ones are not tried again.
        Finishing
    };

    enum class TryEnd
    {
        // Played to its summary.
        Played,
        // It could no longer succeed and ended at once: tried again after a wait.
        FailedFast,
        TimedOut
    };

    struct Plan
    {
        GamesPerRound games = Setup::filledGames();
        qint16 rounds = 1;
        int places = 1;
        // Tries of one game before it is given up; 0 sets no limit.
        qint32 maxTries = 0;
        qint32 lGSTO = 0;
        // The one game (round, game) to play, the others passed over; unset plays them all.
        std::optional<std::pair<qint16, qint16>> only;
    };

    // Where a resumed tournament goes on. Unless its round has started, the round begins afresh;
    // otherwise its games before game and those in endedAfter are over, game is played with try
    // attempt, and the later ones with the try after their last in lastTries.
    struct ResumeAt
    {
        qint16 round = 1;
        bool roundStarted = false;
        qint16 game = 1;
        qint16 attempt = 1;
        QList<qint16> endedAfter;
        QMap<qint16, qint16> lastTries;
        // The later rounds whose start the log shows, with the last try of each of their games.
        QMap<qint16, QMap<qint16, qint16>> laterRounds;
        // The last game up to which every game had finished.
        qint16 finishedRound = 0;
        qint16 finishedGame = 0;

        // Where the folder's check found that the tournament goes on.
        static ResumeAt of(const ResumePoint &point);
    };

    // Plays a try: the game, its try number and its place are in the identity.
    using Starter = std::function<void(const GameId &)>;

    explicit GameSchedule(Starter starter, QObject *parent = nullptr);
    ~GameSchedule() override;

    void begin(const Plan &plan);
    void resume(const Plan &plan, const ResumeAt &at);
    void pause();
    // Continue: the games held by the pause start, and the next ones.
    void proceed();
    // Ends once the running games are over; nothing waits for a next try.
    void finishAfterGames();
    // Forgets everything running or waiting: the caller stops the games themselves.
    void stop();

    // The game reached its summary and its records are written: it is over, even if the program
    // stops during its wind-down.
    void gamePlayed(const GameId &game);
    // The try is over and its place free.
    void tryEnded(const GameId &game, TryEnd end);
    // The game belongs to a round after the one whose games are recorded: its records wait.
    bool ahead(const GameId &game) const;
    // The records of a game played ahead of its round went in once its round's turn came.
    void gameRecorded(const GameId &game);

    State state() const { return m_state; }
    const Plan &plan() const { return m_plan; }
    // The oldest round still open: the one whose games are recorded.
    qint16 round() const;
    // The last game of that round that was started.
    qint16 lastStarted() const;
    qint32 gamesInRound() const;
    // The round's games that were played or given up, before a resume included.
    qint32 gamesOverInRound() const;
    // A game is played, or a try waits for its delay.
    bool anyRunning() const;
    // A game is played in some place.
    bool anyPlaying() const;
    // The games in their places, playing or waiting for a next try, in place order.
    QList<GameId> gamesInPlaces() const;
    qint16 finishedRound() const { return m_finishedRound; }
    qint16 finishedGame() const { return m_finishedGame; }
    // Later games of the round that have finished out of order.
    const QList<qint16> &endedAfter() const { return m_endedAfter; }
    // Games played to a summary in this run.
    int played() const { return m_played; }
    // The last try of each game given up in this run.
    const QList<GameId> &givenUp() const { return m_givenUp; }

Q_SIGNALS:
    void stateChanged(GameSchedule::State state);
    void roundStarting(qint16 round);
    void roundEnded(qint16 round);
    // The tournament's last game starts: from now on it can no longer be paused.
    void lastGameStarting();
    // A game failed its last allowed try.
    void gameGivenUp(const GameId &lastTry);
    // A place began a game or finished one.
    void placesChanged();
    // Nothing runs any more: every game of the plan was played or given up (complete), or the
    // end was asked for.
    void ended(bool complete);

private:
    struct Place;
    // A round begun and not yet ended.
    struct OpenRound
    {
        qint16 number = 0;
        qint32 games = 0;
        // Each game of the round: played (or not played in this run), played or given up, and
        // written to the records.
        std::vector<bool> ended;
        std::vector<bool> settled;
        std::vector<bool> recorded;
        QMap<qint16, qint16> lastTries;
        qint16 lastStarted = 0;

        bool hasGameToStart() const;
    };

    void setState(State state);
    OpenRound &openRound(qint16 number);
    void next();
    void endRoundsOver();
    void fill();
    OpenRound *roundToStartFrom();
    void startTry(Place &place);
    void afterFailure(Place &place, TryEnd end);
    void onRelaunchDue(Place &place);
    void holdWhenIdle();
    void dropWaits();
    Place *placeOf(const GameId &game) const;
    OpenRound *openRoundOf(qint16 round);
    bool anyBusy() const;
    bool busyWith(qint16 round) const;
    // The last game up to which every game of the round is recorded, and those after it.
    void noteRecorded(const OpenRound &round);

    Starter m_starter;
    Plan m_plan;
    State m_state = State::Idle;
    std::vector<std::unique_ptr<Place>> m_places;
    // The rounds begun and not yet ended, oldest first.
    std::deque<OpenRound> m_open;
    // The round that ended last, which the counts show once no round is open.
    OpenRound m_lastEnded;
    qint16 m_lastOpened = 0;
    QMap<qint16, QMap<qint16, qint16>> m_laterRounds;
    QList<qint16> m_endedAfter;
    qint16 m_finishedRound = 0;
    qint16 m_finishedGame = 0;
    int m_played = 0;
    QList<GameId> m_givenUp;
};
