#pragma once

#include "model/setupsection.h"

#include <QString>

// What a tournament takes from its front end at Run, once: the General page's values and the
// bot that fills the places nobody else may take. Nothing is read from the front end after.
struct TournamentSetup
{
    GeneralSetup general;
    // The ID of the bot with Ordinal 1, the first row of the rounds grid; empty without bots.
    QString firstBotId;
};
