#pragma once

#include <QList>
#include <QString>

#include <optional>

struct Plan;

// One game of a tournament's plan, as a batch job names it: "2:17" is round 2's game 17.
struct PlannedGame
{
    qint16 round = 0;
    qint16 game = 0;

    // "2:17".
    QString text() const;
    // The name of the game's fragment folder: "r002-g017", so that a listing sorts in play order.
    QString fragmentName() const;

    friend bool operator==(const PlannedGame &, const PlannedGame &) = default;
    friend auto operator<=>(const PlannedGame &, const PlannedGame &) = default;
};

// "ROUND:GAME" of a game the plan has; none for any other text, or a game the plan lacks.
std::optional<PlannedGame> parsePlannedGame(const QString &text, const Plan &plan);

// Every game of rounds of the given numbers of games, in play order: round 1's games 1 to n,
// then round 2's.
QList<PlannedGame> gamesOfRounds(const QList<qint32> &gamesPerRound);
QList<PlannedGame> gamesOfPlan(const Plan &plan);
