#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <tuple>
#include <utility>

// How a power's share of one game is scored. Draw-Size Scoring is the tournament's own and the one
// standings.txt carries; the others are offered for comparison.
enum class ScoringSystem
{
    DrawSize,      // a solo scores 1; otherwise each power with centres scores 1 / the number of them
    SumOfSquares,  // a solo scores 1; otherwise centres² / the sum of every power's centres²
    CentreCount,   // the centres held at the end
    DaideStandard, // M powers pay 1 each: a solo takes M - 1, each of N in a draw M / N - 1, the rest -1
};

struct StandingsRow
{
    int rank = 0; // from 1; equal for an equal score and equal centres
    // The configured bot, where a relay saw which bot played; empty when the entrant is the
    // name and version alone.
    QByteArray bot;
    QByteArray name;
    QByteArray version;
    int games = 0;
    int solos = 0;
    int draws = 0;
    int survivals = 0;
    int eliminations = 0;
    int centres = 0;
    double score = 0;
};

// How an entrant is named where one text stands for it: "Alpha2 (Alpha)" for the configured bot
// Alpha2 that sent the name Alpha, the name alone when no relay saw which bot played.
QByteArray entrantName(const QByteArray &bot, const QByteArray &name);

// The tally of every entrant over the finished games: each configured bot that a relay saw play,
// with the name and version it sent in the game summaries, and otherwise a name and version as the
// bots sent them. Every power of a summary counts as one game of its entrant, so a bot seated three
// times in a game plays three games there.
class Standings
{
public:
    // A power with 18 centres or more is a solo.
    static constexpr int kSoloCentres = 18;

    void addGame(const GameSummary &summary);
    void clear() { m_entrants.clear(); }
    bool isEmpty() const { return m_entrants.empty(); }

    // Sorted by score (highest first), then centres (most first), then name and version.
    QList<StandingsRow> rows(ScoringSystem system = ScoringSystem::DrawSize) const;

private:
    // Draw-Size and DAIDE standard scores in shares of 420, the least common multiple of 1 to 7, so that the
    // sums of thirds, fifths and sevenths stay exact and equal scores compare equal.
    static constexpr qint64 kDrawSizeUnit = 420;

    struct Tally
    {
        int games = 0;
        int solos = 0;
        int draws = 0;
        int survivals = 0;
        int eliminations = 0;
        int centres = 0;
        qint64 drawSizeShares = 0;
        qint64 daideShares = 0; // M times the Draw-Size share, less one unit, per game
        double sumOfSquares = 0;
    };
    struct Ranked
    {
        StandingsRow row;
        qint64 key = 0; // the score as compared: exact, or in millionths for sums of squares
    };
    // The configured bot (or nothing), the name, the version.
    using Entrant = std::tuple<QByteArray, QByteArray, QByteArray>;
    static Ranked ranked(const Entrant &entrant, const Tally &tally, ScoringSystem system);

    std::map<Entrant, Tally> m_entrants;
};
