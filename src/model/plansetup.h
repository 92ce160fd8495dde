#pragma once

#include "model/plan.h"

#include <QString>

#include <optional>

struct Setup;

// Between a plan and the round plan of a set-up: the games of every round and each configured
// bot's least and most copies. Name, address, port and the logging choices are the caller's.

// Replaces the whole round plan of the set-up with the plan's: rounds and bots that the plan
// leaves out get one game and limits of 0. A bot name that no configured bot has, or that two
// have, is refused with its line in *error, and the set-up is then left as it was.
bool applyPlan(const Plan &plan, Setup &setup, QString *error);

// The plan of the set-up's first rounds, every configured bot named in every round. A round
// with more games than a plan holds, or a bot with limits that cannot be named (no name, or a
// name that another bot has too), is refused in *error.
std::optional<Plan> planOfSetup(const Setup &setup, qint32 rounds, QString *error);
