/*
 * Puts a tournament's outcome into words, working only from the fields of the struct. summaryLine
 * counts the games and names those given up, while advice explains a stop on an error. advice
 * falls back on statusWithReason when no specific cause is set.
 */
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

QString TournamentOutcome::advice() const
{
    if (ending != Ending::Stopped)
        return {};
    QString text;
    // Only read once the ending is known to be Stopped; the launch and write cases place the
    // reason inside the sentence, in brackets.
    switch (stop) {
    case Stop::LaunchFailed:
        text =
            QStringLiteral("A program of the game could not be started (%1). Check its command line and its "
                           "directory in Configuration: the server's on the Server tab, the bots' on the "
                           "Bots tab; the Problems page names the program.")
                .arg(reason);
        break;
    case Stop::WriteFailed:
        text = QStringLiteral("A record could not be written (%1). Make room on that disk, or choose another "
                              "Records Folder on the General page; Resume\u2026 then goes on with this "
                              "tournament from its folder.")
                   .arg(reason);
        break;
    case Stop::None:
        text = statusWithReason() + QLatin1Char('.');
        break;
    }
    // Added after whichever text was chosen above, hence the leading space.
    if (folderRemoved)
        text += QStringLiteral(" No game had started, so the tournament's folder was removed again.");
    return text;
}

QString TournamentOutcome::statusWithReason() const
{
    // Without a reason the colon is left out too, so the status never ends in a dangling ": ".
    return reason.isEmpty() ? status : status + QStringLiteral(": ") + reason;
}
