#pragma once

#include <QList>

#include <optional>

// A 95 % interval on an entrant's mean score, and the likelihood that one entrant's true mean
// exceeds another's.
//
// The unit resampled is the game: an entrant's powers in one game go together, as they are not
// independent of each other (one bot seated three times shares one board). Below kNormalFromGames
// games the interval is a percentile bootstrap of kResamples resamples, drawn by SplitMix64 from a
// fixed seed so that a table comes out the same every time; from kNormalFromGames games on it is the
// normal approximation, the mean plus or minus 1.96 standard errors of the ratio of sums.

constexpr int kNormalFromGames = 30;
constexpr int kResamples = 2000;
constexpr quint64 kResampleSeed = 27;

enum class IntervalMethod
{
    None,      // fewer than two games: nothing to measure the spread by
    Bootstrap, // percentile bootstrap over the entrant's games
    Normal,    // normal approximation
};

struct MeanInterval
{
    IntervalMethod method = IntervalMethod::None;
    double mean = 0;
    double low = 0;
    double high = 0;
    double standardError = 0; // of the bootstrap means, or of the normal approximation
};

// An entrant's part of one game: the sum of its scores over the powers it played there.
struct GameShare
{
    double score = 0;
    int seats = 0;
};

MeanInterval meanInterval(const QList<GameShare> &games);

// The likelihood that a's true mean exceeds b's, each mean taken as normal with its standard error
// and independent of the other: Phi((mean a - mean b) / sqrt(se a^2 + se b^2)). None where either
// has no interval. Two exact means compare as certain, or as 0.5 when equal.
std::optional<double> superiority(const MeanInterval &a, const MeanInterval &b);

// The normal distribution's cumulative probability.
double normalProbability(double x);
