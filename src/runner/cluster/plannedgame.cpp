#include "runner/cluster/plannedgame.h"

#include "model/plan.h"

#include <QRegularExpression>

QString PlannedGame::text() const
{
    return QStringLiteral("%1:%2").arg(round).arg(game);
}

QString PlannedGame::fragmentName() const
{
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
    if (round < 1 || round > plan.rounds || game < 1 || game > plan.roundPlans.at(round - 1).games)
        return std::nullopt;
    return PlannedGame{static_cast<qint16>(round), static_cast<qint16>(game)};
}

QList<PlannedGame> gamesOfPlan(const Plan &plan)
{
    QList<PlannedGame> games;
    for (int round = 1; round <= plan.rounds; ++round) {
        for (int game = 1; game <= plan.roundPlans.at(static_cast<size_t>(round - 1)).games; ++game)
            games.append(PlannedGame{static_cast<qint16>(round), static_cast<qint16>(game)});
    }
    return games;
}
