#include "runner/tournament/statistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace {

// The configured bot (or nothing), the name, the version: as the standings tell entrants apart.
using Entrant = std::tuple<QByteArray, QByteArray, QByteArray>;

// Means closer than this are equal: sums of thirds and sevenths differ only by rounding.
constexpr double kSameMean = 1e-9;

// The seats of one entrant (or of the whole field) and its part of each game it played.
struct Seats
{
    QList<const SeatScore *> seats;
    QList<GameShare> games;
    int lastGame = -1;

    void add(const SeatScore &seat, int game, ScoringSystem system)
    {
        seats.append(&seat);
        if (game != lastGame)
            games.append(GameShare{});
        lastGame = game;
        games.last().score += seat.scoreUnder(system);
        ++games.last().seats;
    }
};

double share(int count, int games)
{
    return games > 0 ? double(count) / games : 0;
}

PowerRecord powerRecord(const QList<const SeatScore *> &seats, ScoringSystem system)
{
    PowerRecord record;
    std::array<double, kPowers> sums{};
    for (const SeatScore *seat : seats) {
        if (seat->power < 1 || seat->power > kPowers)
            continue;
        const auto index = static_cast<size_t>(seat->power - 1);
        ++record.games.at(index);
        sums.at(index) += seat->scoreUnder(system);
    }
    for (size_t power = 0; power < kPowers; ++power)
        record.mean.at(power) = record.games.at(power) > 0 ? sums.at(power) / record.games.at(power) : 0;
    return record;
}

EntrantStatistics statisticsOf(const Entrant &entrant, const Seats &played, ScoringSystem system)
{
    EntrantStatistics result;
    std::tie(result.bot, result.name, result.version) = entrant;
    result.games = static_cast<int>(played.seats.size());
    int solos = 0;
    int leaders = 0;
    int survivors = 0;
    int centres = 0;
    for (const SeatScore *seat : played.seats) {
        solos += seat->solo ? 1 : 0;
        leaders += seat->leader ? 1 : 0;
        survivors += seat->survived ? 1 : 0;
        centres += seat->centres;
        for (size_t s = 0; s < kScoringSystems; ++s)
            result.meanScore.at(s) += seat->score.at(s);
    }
    result.soloShare = share(solos, result.games);
    result.leaderShare = share(leaders, result.games);
    result.survivorShare = share(survivors, result.games);
    result.meanCentres = share(centres, result.games);
    for (double &mean : result.meanScore)
        mean = result.games > 0 ? mean / result.games : 0;
    result.interval = meanInterval(played.games);
    result.powers = powerRecord(played.seats, system);
    return result;
}

void rank(QList<EntrantStatistics> &entrants)
{
    // The map gave them in order of name and version; a stable sort keeps that among equals.
    std::stable_sort(entrants.begin(), entrants.end(),
                     [](const EntrantStatistics &a, const EntrantStatistics &b) {
                         return a.interval.mean > b.interval.mean + kSameMean;
                     });
    for (qsizetype i = 0; i < entrants.size(); ++i) {
        const bool tied =
            i > 0 && std::abs(entrants[i].interval.mean - entrants[i - 1].interval.mean) <= kSameMean;
        entrants[i].rank = tied ? entrants[i - 1].rank : int(i) + 1;
    }
}

} // namespace

void Statistics::addGame(const GameSummary &summary)
{
    QList<SeatScore> seats = scoreGame(summary);
    if (!seats.isEmpty())
        m_games.append(std::move(seats));
}

StatisticsTable Statistics::table(ScoringSystem system) const
{
    std::map<Entrant, Seats> entrants;
    Seats field;
    for (int game = 0; game < m_games.size(); ++game) {
        for (const SeatScore &seat : m_games.at(game)) {
            entrants[{seat.bot, seat.name, seat.version}].add(seat, game, system);
            field.add(seat, game, system);
        }
    }
    StatisticsTable table;
    table.system = system;
    for (const auto &[entrant, played] : entrants)
        table.entrants.append(statisticsOf(entrant, played, system));
    rank(table.entrants);
    for (const EntrantStatistics &a : std::as_const(table.entrants)) {
        QList<std::optional<double>> row;
        for (const EntrantStatistics &b : std::as_const(table.entrants))
            row.append(&a == &b ? std::nullopt : superiority(a.interval, b.interval));
        table.superiority.append(row);
    }
    table.field = statisticsOf({}, field, system);
    // The field as a whole has no rival to measure against: its mean is that of every game.
    table.field.interval = MeanInterval{IntervalMethod::None, table.field.interval.mean, 0, 0, 0};
    return table;
}
