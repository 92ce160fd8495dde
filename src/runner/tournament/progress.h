#pragma once

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <limits>
#include <optional>

// How far a tournament has come: games finished out of the plan's total, the time since Run, and an
// estimate of the time left from the games played so far.
class TournamentProgress
{
public:
    // finishedBefore games of the plan were played before this run, in a folder it goes on in.
    void start(int totalGames, int finishedBefore = 0);
    void gameFinished();
    // The tournament is over: the clock stops.
    void stop();

    // Between start and stop: the clock runs.
    bool running() const { return m_clock.isValid() && m_stoppedAt < 0; }
    int finished() const { return m_finished; }
    int total() const { return m_total; }
    qint64 elapsedMs() const;
    std::optional<qint64> remainingMs() const;

private:
    QElapsedTimer m_clock;
    qint64 m_stoppedAt = -1;
    // The clock when the last game of this run finished.
    qint64 m_lastFinishAt = 0;
    int m_finished = 0;
    int m_finishedBefore = 0;
    int m_total = 0;
};

// The games of the first rounds entries of gamesPerRound added up; rounds outside 1 to the array's
// size are clamped.
template <typename Games> int plannedGames(const Games &gamesPerRound, int rounds)
{
    qint64 sum = 0;
    for (int i = 0; i < rounds && i < static_cast<int>(gamesPerRound.size()); ++i)
        sum += gamesPerRound[static_cast<size_t>(i)];
    return static_cast<int>(std::min<qint64>(sum, std::numeric_limits<int>::max()));
}

// The time still needed at the pace so far: the mean time per game, from the start to the last
// finish, for every game left, less the time the running games have had since that finish (at
// most one mean game's). Between two finishes the estimate only falls or holds; it changes
// otherwise only when a game finishes. Empty before the first game has finished.
std::optional<qint64> estimateRemainingMs(qint64 lastFinishMs, qint64 sinceLastFinishMs, int finished,
                                          int total);

// "0:07", "12:34", "1:02:03": hours only when there are any.
QString durationText(qint64 ms);
