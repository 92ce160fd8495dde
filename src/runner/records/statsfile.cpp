/*
 * Lays out a finished statistics table as CSV text; the figures are computed elsewhere and only
 * formatted here. statisticsText writes the header, a line for each entrant and a closing line for
 * the whole field, all through the same line function. The columns vary with the table: a bot
 * column appears only when some entrant has a bot, and each entrant adds one column of
 * comparisons. header and line therefore have to add their columns in the same order.
 */
#include "runner/records/statsfile.h"

#include "runner/records/standingsfile.h"

#include <algorithm>
#include <cmath>

namespace {

// A mean with three decimals, as the standings have; a sum that should be 0 and rounded a hair
// below it shows as 0.000, not -0.000.
QByteArray meanText(double value)
{
    // Half of the last decimal shown is the limit: -0.0004 becomes 0.000, while -0.0006 still
    // shows as -0.001.
    return scoreText(std::abs(value) < 0.0005 ? 0.0 : value);
}

// Entrants named by their configuration have a column for it, after the rank.
bool namesBots(const StatisticsTable &table)
{
    return std::any_of(table.entrants.begin(), table.entrants.end(),
                       [](const EntrantStatistics &entrant) { return !entrant.bot.isEmpty(); });
}

QList<QByteArray> header(const StatisticsTable &table)
{
    QList<QByteArray> fields = {"Rank",   "Name",     "Version",    "Games",
                                "Solo %", "Leader %", "Survivor %", "Mean Centres"};
    // Inserted at index 1, right behind the rank, just as line does with the entrant's bot.
    if (namesBots(table))
        fields.insert(1, "Bot");
    for (int s = 0; s < kScoringSystems; ++s)
        fields << "Mean " + scoringName(static_cast<ScoringSystem>(s));
    const QByteArray system = scoringName(table.system);
    fields << "Interval" << system + " Low 95%" << system + " High 95%";
    for (int power = 1; power <= kPowers; ++power)
        fields << powerAbbreviation(power) + " Games" << powerAbbreviation(power) + ' ' + system;
    // Row numbers count the entrants' lines from 1 and are not ranks, which may differ from them.
    for (qsizetype row = 1; row <= table.entrants.size(); ++row)
        fields << "Over Row " + QByteArray::number(row);
    return fields;
}

QList<QByteArray> line(const QByteArray &rank, const EntrantStatistics &entrant,
                       const QList<std::optional<double>> &superiority, bool named)
{
    QList<QByteArray> fields = {rank,
                                csvField(entrant.name),
                                csvField(entrant.version),
                                QByteArray::number(entrant.games),
                                percentText(entrant.soloShare),
                                percentText(entrant.leaderShare),
                                percentText(entrant.survivorShare),
                                meanText(entrant.meanCentres)};
    for (double mean : entrant.meanScore)
        fields << meanText(mean);
    const MeanInterval &interval = entrant.interval;
    // Without an interval method the bounds mean nothing, so both stay empty but keep their
    // columns.
    const bool known = interval.method != IntervalMethod::None;
    fields << intervalMethodName(interval.method) << (known ? meanText(interval.low) : QByteArray())
           << (known ? meanText(interval.high) : QByteArray());
    for (size_t power = 0; power < kPowers; ++power) {
        // The index starts at 0 here, while header counts powers from 1. A power never played
        // shows 0 games and an empty mean, so that it is not taken for a mean of zero.
        const int games = entrant.powers.games.at(power);
        fields << QByteArray::number(games)
               << (games > 0 ? meanText(entrant.powers.mean.at(power)) : QByteArray());
    }
    // The list must hold one value per entrant to fill the "Over Row" columns; an unset one
    // becomes an empty field.
    for (const std::optional<double> &likelihood : superiority)
        fields << (likelihood ? meanText(*likelihood) : QByteArray());
    if (named)
        fields.insert(1, csvField(entrant.bot));
    return fields;
}

} // namespace

QByteArray percentText(double share)
{
    // The share is a fraction of one: 0.125 gives 12.5, without a percent sign.
    return QByteArray::number(100 * share, 'f', 1);
}

QByteArray intervalMethodName(IntervalMethod method)
{
    switch (method) {
    case IntervalMethod::None:
        return {};
    case IntervalMethod::Bootstrap:
        return "Bootstrap";
    case IntervalMethod::Normal:
        return "Normal";
    }
    return {};
}

QByteArray statisticsText(const StatisticsTable &table)
{
    // Decided once for the table, so an entrant without a bot still gets an empty field and its
    // columns stay aligned.
    const bool named = namesBots(table);
    QByteArray text = header(table).join(',') + "\r\n";
    for (qsizetype row = 0; row < table.entrants.size(); ++row) {
        const EntrantStatistics &entrant = table.entrants.at(row);
        text += line(QByteArray::number(entrant.rank), entrant, table.superiority.at(row), named).join(',') +
                "\r\n";
    }
    // The line for the whole field is compared with no entrant, yet needs as many empty fields as
    // there are entrants to match the header's width.
    const QList<std::optional<double>> none(table.entrants.size());
    text += line("All", table.field, none, named).join(',') + "\r\n";
    return text;
}
