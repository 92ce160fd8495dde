#include "runner/tournament/outcome.h"

#include <QStringList>

QString TournamentOutcome::summaryLine() const
{
    QString line =
        QStringLiteral("%1 of %2 games played, %3 given up").arg(played).arg(planned).arg(givenUp.size());
    if (givenUp.isEmpty())
        return line;
    QStringList names;
    for (const GameId &game : givenUp)
        names << game.title();
    return line + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

QString TournamentOutcome::statusWithReason() const
{
    return reason.isEmpty() ? status : status + QStringLiteral(": ") + reason;
}
