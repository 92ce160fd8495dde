#pragma once

#include "model/bots.h"
#include "runner/botcheck/botcheck.h"

#include <QList>
#include <QString>

// The bots a plan of this many rounds can seat, in configured order: every bot with a most of
// one or more in one of them, and the first bot (firstBotId) where a round's mosts leave seats
// for it to fill.
QList<Bots::Entry> botsThePlanCanSeat(const Bots &bots, int rounds, const QString &firstBotId);

struct Setup;

// One check for each of the bots, against the set-up's server at the configured place, each
// wait as long as the Game Start Time Out.
QList<BotCheckPlan> checkPlans(const Setup &setup, const QList<Bots::Entry> &bots, const GamePlace &place);

// The checks before round 1: every bot the plan can seat whose command line or directory holds
// "{port}", so a relay can hear its name; the others are not checked. None with the check off.
QList<BotCheckPlan> checksBeforeRound1(const Setup &setup, int rounds, const QString &firstBotId,
                                       const GamePlace &place);

// Why Run is refused: each failed check described, one after another.
QString failureSentence(const QList<BotCheckResult> &results);
