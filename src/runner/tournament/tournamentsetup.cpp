/*
 * Builds a tournament's set-up from the general values and the bots; of several with Ordinal 1,
 * the last would win.
 */
#include "runner/tournament/tournamentsetup.h"

#include "model/setup.h"

TournamentSetup tournamentSetupOf(const GeneralSetup &general, const Setup &setup)
{
    TournamentSetup setUp{general, QString(), {}};
    for (const auto &bot : setup.objBots)
        if (bot->Ordinal() == 1)
            setUp.firstBotId = bot->ID();
    return setUp;
}
