#pragma once

#include "model/plan.h"

#include <QString>

#include <optional>

struct GeneralSetup;
struct Setup;

// Between a plan and the window's set-up: the General page's values, and the round plan with the
// games of every round and each configured bot's least and most copies.

// Replaces the whole round plan of the set-up with the plan's: rounds and bots that the plan
// leaves out get one game and limits of 0. A bot name that no configured bot has, or that two
// have, is refused with its line in *error, and the set-up is then left as it was. The switches
// the plan sets (relay, checkBots, sameLineUp) replace the set-up's; the others stay.
bool applyPlan(const Plan &plan, Setup &setup, QString *error);

// The values of the General page that the plan gives replace those in general.
void takeGeneral(const Plan &plan, GeneralSetup &general);

// The plan of the General page and the round plan's first rounds, every configured bot named in
// every round; an empty name or address is left out. A port that is not one, a round with more
// games than a plan holds, or a bot with limits that cannot be named (no name, or a name that
// another bot has too), is refused in *error.
std::optional<Plan> planOfSetup(const GeneralSetup &general, const Setup &setup, QString *error);
