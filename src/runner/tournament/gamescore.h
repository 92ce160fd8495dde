#pragma once

#include "daide/reports.h"
#include "runner/game/livegame.h"
#include "runner/tournament/standings.h"

#include <QByteArray>
#include <QList>

#include <array>

// The scoring systems, in the order of ScoringSystem.
constexpr int kScoringSystems = 4;

// What one power scored in one game under each system.
struct SeatScore
{
    int power = 0;  // 1 to 7
    QByteArray bot; // the configured bot, where a relay saw it
    QByteArray name;
    QByteArray version;
    int centres = 0;
    bool solo = false;
    bool leader = false; // at least as many centres as anyone, and some
    bool survived = false;
    std::array<double, kScoringSystems> score{}; // indexed by ScoringSystem

    double scoreUnder(ScoringSystem system) const { return score.at(static_cast<size_t>(system)); }
};

// Every power of one summary, scored. A power with no centres at the end, whether or not the summary
// gives it a year of elimination (a power can keep units without a centre), survives nothing and
// shares in no draw, as the standings score it. A summary with no power in it is a void game and
// scores nobody. Under the DAIDE standard scheme each of the M powers pays one point into a pot: a
// solo takes M - 1, each of N survivors of a draw M / N - 1, the rest -1.
QList<SeatScore> scoreGame(const GameSummary &summary);

// "Draw-Size", "Sum of Squares", "Centre Count", "DAIDE Standard".
QByteArray scoringName(ScoringSystem system);

// "AUS" to "TUR" for the powers 1 to 7; empty for any other number.
QByteArray powerAbbreviation(int power);
