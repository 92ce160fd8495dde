#include "runner/tournament/meaninterval.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The 97.5th percentile of the standard normal distribution.
constexpr double kZ975 = 1.959963984540054;
// Means closer than this are equal: they differ only by rounding.
constexpr double kSameMean = 1e-12;

// SplitMix64: a small generator whose every output is fixed by its seed on every platform, unlike
// the distributions of <random>, so that the intervals can be checked against values worked out
// elsewhere.
class SplitMix64
{
public:
    explicit SplitMix64(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    quint64 m_state;
};

double ratioMean(const QList<GameShare> &games)
{
    double score = 0;
    int seats = 0;
    for (const GameShare &game : games) {
        score += game.score;
        seats += game.seats;
    }
    return seats > 0 ? score / seats : 0;
}

double spread(const QList<double> &values)
{
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    return std::sqrt(squares / double(values.size() - 1));
}

MeanInterval bootstrap(const QList<GameShare> &games, double mean)
{
    SplitMix64 random(kResampleSeed);
    const auto count = static_cast<quint64>(games.size());
    QList<double> means;
    means.reserve(kResamples);
    for (int resample = 0; resample < kResamples; ++resample) {
        double score = 0;
        int seats = 0;
        for (quint64 draw = 0; draw < count; ++draw) {
            const GameShare &game = games.at(static_cast<qsizetype>(random.next() % count));
            score += game.score;
            seats += game.seats;
        }
        means.append(score / seats);
    }
    std::sort(means.begin(), means.end());
    constexpr int tail = kResamples / 40; // 2.5 % at each end
    return {IntervalMethod::Bootstrap, mean, means.at(tail), means.at(kResamples - 1 - tail), spread(means)};
}

// The standard error of a ratio of sums, by its first-order (delta-method) expansion; with one seat
// per game it is the familiar s / sqrt(n).
MeanInterval normal(const QList<GameShare> &games, double mean)
{
    const auto n = double(games.size());
    double seats = 0;
    double squares = 0;
    for (const GameShare &game : games) {
        seats += game.seats;
        const double residual = game.score - mean * game.seats;
        squares += residual * residual;
    }
    const double perGame = seats / n;
    const double error = std::sqrt(squares / (n * (n - 1))) / perGame;
    return {IntervalMethod::Normal, mean, mean - kZ975 * error, mean + kZ975 * error, error};
}

} // namespace

MeanInterval meanInterval(const QList<GameShare> &games)
{
    const double mean = ratioMean(games);
    if (games.size() < 2) {
        MeanInterval none;
        none.mean = mean;
        return none;
    }
    return games.size() < kNormalFromGames ? bootstrap(games, mean) : normal(games, mean);
}

std::optional<double> superiority(const MeanInterval &a, const MeanInterval &b)
{
    if (a.method == IntervalMethod::None || b.method == IntervalMethod::None)
        return std::nullopt;
    const double difference = a.mean - b.mean;
    const double variance = a.standardError * a.standardError + b.standardError * b.standardError;
    if (variance > 0)
        return normalProbability(difference / std::sqrt(variance));
    if (std::abs(difference) < kSameMean)
        return 0.5;
    return difference > 0 ? 1.0 : 0.0;
}

double normalProbability(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}
