#pragma once

#include <QString>

#include <vector>

// Puts a game's place in the whole tournament before the log lines of that game, from its
// start line to its end or time-out line: "[12/40] 24 Dec 2026 17:05:01 UTC - Spring 1901".
class GameProgress
{
public:
    // The games of each round, round 1 first.
    explicit GameProgress(std::vector<qint32> gamesPerRound);

    QString decorate(const QString &logLine);

private:
    std::vector<qint32> m_games;
    qint64 m_total = 0;
    // The "[k/n] " of the game under way; empty between games.
    QString m_current;
};
