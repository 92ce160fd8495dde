#pragma once

#include "runner/game/livegame.h"
#include "runner/tournament/gamescore.h"
#include "runner/tournament/meaninterval.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

// The seven powers' share of a set of seats: games played as each, and the mean score there.
struct PowerRecord
{
    std::array<int, kPowers> games{};
    std::array<double, kPowers> mean{};
};

struct EntrantStatistics
{
    int rank = 0;   // by the mean score of the chosen system; equal means share a rank
    QByteArray bot; // the configured bot, as in the standings; empty for a name and version alone
    QByteArray name;
    QByteArray version;
    int games = 0; // every power played counts as a game, as in the standings
    double soloShare = 0;
    double leaderShare = 0;
    double survivorShare = 0;
    double meanCentres = 0;
    std::array<double, kScoringSystems> meanScore{};
    MeanInterval interval; // of the chosen system's mean
    PowerRecord powers;    // under the chosen system
};

struct StatisticsTable
{
    ScoringSystem system = ScoringSystem::DrawSize;
    QList<EntrantStatistics> entrants; // in rank order
    // superiority[a][b]: the likelihood that entrant a's true mean exceeds entrant b's; none where
    // either has no interval, and none on the diagonal.
    QList<QList<std::optional<double>>> superiority;
    // Every seat of every game together: the powers' own means and the field's shares.
    EntrantStatistics field;
};

// The statistics of the games played so far: Solo, Leader and Survivor shares, mean centres and the
// mean score under every system, and for one chosen system a 95 % interval on each mean (see
// meaninterval.h), the likelihood of superiority between every two entrants and the record by power.
class Statistics
{
public:
    void addGame(const GameSummary &summary);
    void clear() { m_games.clear(); }
    bool isEmpty() const { return m_games.isEmpty(); }

    StatisticsTable table(ScoringSystem system) const;

private:
    QList<QList<SeatScore>> m_games;
};
