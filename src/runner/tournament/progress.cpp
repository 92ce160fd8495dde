/*
 * Counts finished games against a plan, times the run and estimates what is left. start resets the
 * counters and the clock, gameFinished notes when the latest game ended, and stop freezes the
 * elapsed time. The estimate itself is a free function that works on plain numbers.
 */
#include "runner/tournament/progress.h"

#include <algorithm>

void TournamentProgress::start(int totalGames, int finishedBefore)
{
    m_total = totalGames;
    m_finished = finishedBefore;
    m_finishedBefore = finishedBefore;
    m_stoppedAt = -1;
    m_lastFinishAt = 0;
    m_clock.start();
}

void TournamentProgress::gameFinished()
{
    ++m_finished;
    m_lastFinishAt = elapsedMs();
}

void TournamentProgress::stop()
{
    // Only the first stop counts, and one before start does nothing, as the clock is not yet
    // valid.
    if (m_clock.isValid() && m_stoppedAt < 0)
        m_stoppedAt = m_clock.elapsed();
}

qint64 TournamentProgress::elapsedMs() const
{
    if (m_stoppedAt >= 0)
        return m_stoppedAt;
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

std::optional<qint64> TournamentProgress::remainingMs() const
{
    // The clock started with this run: the pace is that of the games played since.
    return estimateRemainingMs(m_lastFinishAt, elapsedMs() - m_lastFinishAt, m_finished - m_finishedBefore,
                               m_total - m_finishedBefore);
}

std::optional<qint64> estimateRemainingMs(qint64 lastFinishMs, qint64 sinceLastFinishMs, int finished,
                                          int total)
{
    if (finished <= 0)
        return std::nullopt;
    const qint64 left = std::max(0, total - finished);
    if (left == 0)
        return 0;
    const qint64 mean = lastFinishMs / finished;
    // The division's remainder is spread over the games left: 3 games in 100 ms with 5 left give
    // 33 * 5 + 1 * 5 / 3 = 166, not 165.
    const qint64 atPace = mean * left + lastFinishMs % finished * left / finished;
    // At least one game is left here, so taking off at most one mean cannot make the result
    // negative.
    return atPace - std::clamp<qint64>(sinceLastFinishMs, 0, mean);
}

QString durationText(qint64 ms)
{
    // Negative times count as 0, and part seconds are dropped: 1999 ms reads "0:01".
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
