/*
 * Adds finished games to one tally per entrant and turns the tallies into ranked rows on request.
 * addGame keeps the sums of every scoring system side by side, so rows can rank by another system
 * without the games themselves. factsOf goes over the whole summary first, because a power's share
 * depends on how the others ended.
 */
#include "runner/tournament/standings.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

struct GameFacts
{
    int soloists = 0;
    int survivors = 0;
    qint64 squares = 0;
};

GameFacts factsOf(const GameSummary &summary)
{
    GameFacts facts;
    for (const PowerResult &power : summary.powers) {
        facts.soloists += power.centres >= Standings::kSoloCentres ? 1 : 0;
        facts.survivors += power.centres > 0 ? 1 : 0;
        facts.squares += qint64(power.centres) * power.centres;
    }
    return facts;
}

} // namespace

QByteArray entrantName(const QByteArray &bot, const QByteArray &name)
{
    return bot.isEmpty() ? name : bot + " (" + name + ')';
}

void Standings::addGame(const GameSummary &summary)
{
    const GameFacts facts = factsOf(summary);
    for (const PowerResult &power : summary.powers) {
        // A new entrant starts from a zeroed tally. Two powers of the same entrant reach the same
        // tally, which then gains two games.
        Tally &tally = m_entrants[{power.bot, power.name, power.version}];
        const bool solo = power.centres >= kSoloCentres;
        const bool survived = power.centres > 0;
        ++tally.games;
        tally.solos += solo ? 1 : 0;
        tally.draws += facts.soloists == 0 && survived ? 1 : 0;
        tally.survivals += survived ? 1 : 0;
        tally.eliminations += survived ? 0 : 1;
        tally.centres += power.centres;
        qint64 shares = 0;
        if (facts.soloists > 0) {
            shares = solo ? kDrawSizeUnit : 0;
            tally.sumOfSquares += solo ? 1 : 0;
        } else if (survived) {
            // Four survivors get 420 / 4 = 105 shares each; the division leaves no remainder for
            // one to seven survivors.
            shares = kDrawSizeUnit / facts.survivors;
            tally.sumOfSquares += double(qint64(power.centres) * power.centres) / double(facts.squares);
        }
        // With seven powers a solo adds 7 * 420 - 420 = 2520, a score of 6. Each of four in a draw
        // adds 7 * 105 - 420 = 315, or 0.75, and a loser adds -420, or -1.
        tally.drawSizeShares += shares;
        // A game nobody survived refunds the pot: no conforming server ends one so.
        if (facts.soloists > 0 || facts.survivors > 0)
            tally.daideShares += summary.powers.size() * shares - kDrawSizeUnit;
    }
}

Standings::Ranked Standings::ranked(const Entrant &entrant, const Tally &tally, ScoringSystem system)
{
    Ranked result;
    StandingsRow &row = result.row;
    std::tie(row.bot, row.name, row.version) = entrant;
    row.games = tally.games;
    row.solos = tally.solos;
    row.draws = tally.draws;
    row.survivals = tally.survivals;
    row.eliminations = tally.eliminations;
    row.centres = tally.centres;
    switch (system) {
    case ScoringSystem::DrawSize:
        row.score = double(tally.drawSizeShares) / double(kDrawSizeUnit);
        result.key = tally.drawSizeShares;
        break;
    case ScoringSystem::SumOfSquares:
        row.score = tally.sumOfSquares;
        // Rounding to millionths lets totals that differ only by floating-point error, such as 0.3
        // and 0.30000000000000004, tie at 300000.
        result.key = std::llround(tally.sumOfSquares * 1e6);
        break;
    case ScoringSystem::CentreCount:
        row.score = tally.centres;
        result.key = tally.centres;
        break;
    case ScoringSystem::DaideStandard:
        row.score = double(tally.daideShares) / double(kDrawSizeUnit);
        result.key = tally.daideShares;
        break;
    }
    return result;
}

QList<StandingsRow> Standings::rows(ScoringSystem system) const
{
    QList<Ranked> all;
    for (const auto &[entrant, tally] : m_entrants)
        all.append(ranked(entrant, tally, system));
    // The map already orders by bot, name, then version; a stable sort keeps that order among equals.
    std::stable_sort(all.begin(), all.end(), [](const Ranked &a, const Ranked &b) {
        return a.key != b.key ? a.key > b.key : a.row.centres > b.row.centres;
    });
    QList<StandingsRow> result;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Tied rows share a rank and the next one skips ahead: keys 840, 840 and 420, the first
        // two with equal centres, rank 1, 1 and 3.
        const bool tied =
            i > 0 && all[i].key == all[i - 1].key && all[i].row.centres == all[i - 1].row.centres;
        all[i].row.rank = tied ? result.last().rank : int(i) + 1;
        result.append(all[i].row);
    }
    return result;
}
