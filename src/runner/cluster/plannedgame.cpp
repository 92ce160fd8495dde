/*
 * Names the games of a plan and lists them. Text from outside becomes a game only after it is
 * checked against the plan, and both listing functions share one loop, so round and game numbers
 * start at 1 in all of them.
 */
#include "runner/cluster/plannedgame.h"

#include "model/plan.h"

#include <QRegularExpression>

QString PlannedGame::text() const
{
    return QStringLiteral("%1:%2").arg(round).arg(game);
}

QString PlannedGame::fragmentName() const
{
    // Three digits are the least width, not the most: game 1234 gives g1234.
    return QStringLiteral("r%1-g%2").arg(round, 3, 10, QLatin1Char('0')).arg(game, 3, 10, QLatin1Char('0'));
}

std::optional<PlannedGame> parsePlannedGame(const QString &text, const Plan &plan)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5}):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int round = match.captured(1).toInt();
    const int game = match.captured(2).toInt();
    // The round is checked before it serves as an index into roundPlans.
    if (round < 1 || round > plan.rounds || game < 1 || game > plan.roundPlans.at(round - 1).games)
        return std::nullopt;
    return PlannedGame{static_cast<qint16>(round), static_cast<qint16>(game)};
}

QList<PlannedGame> gamesOfRounds(const QList<qint32> &gamesPerRound)
{
    QList<PlannedGame> games;
    // A round without games adds nothing but keeps its number: 2, 0, 1 gives 1:1, 1:2 and 3:1.
    for (qsizetype round = 1; round <= gamesPerRound.size(); ++round) {
        for (qint32 game = 1; game <= gamesPerRound.at(round - 1); ++game)
            games.append(PlannedGame{static_cast<qint16>(round), static_cast<qint16>(game)});
    }
    return games;
}

QList<PlannedGame> gamesOfPlan(const Plan &plan)
{
    QList<qint32> games;
    for (const PlanRound &round : plan.roundPlans)
        games.append(round.games);
    return gamesOfRounds(games);
}
