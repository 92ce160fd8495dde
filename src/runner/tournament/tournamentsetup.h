#pragma once

#include "model/setupsection.h"

#include <QString>
#include <QStringList>

struct Setup;

// What a tournament takes from its front end at Run, once: the General page's values and the
// bot that fills the places nobody else may take. Nothing is read from the front end after.
struct TournamentSetup
{
    GeneralSetup general;
    // The ID of the bot with Ordinal 1, the first row of the rounds grid; empty without bots.
    QString firstBotId;
    // For a resume: the bots' command lines and directories it took from the current settings,
    // one problems.txt line each.
    QStringList mended;
};

// The set-up of a front end without a rounds grid: the first bot is the one with Ordinal 1,
// as the window's first row holds it.
TournamentSetup tournamentSetupOf(const GeneralSetup &general, const Setup &setup);
