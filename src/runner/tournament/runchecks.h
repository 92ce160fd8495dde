#pragma once

#include "runner/process/gameplace.h"
#include "runner/tournament/outcome.h"
#include "runner/tournament/tournamentsetup.h"

#include <optional>
#include <vector>

struct Setup;

// What Run refuses before it makes anything, each with the status bar's words and a sentence
// that says what to change.

// The tournament name must be the name of one plain folder.
std::optional<TournamentRefusal> checkTournamentName(const QString &name);

// The folder where the tournament's folder is made must be there (recordsBase makes it), and the
// name must still fit once a counter is added to it, since a second tournament of the name gets
// one: refused now, not then.
std::optional<TournamentRefusal> checkRecordsBase(const QString &base, const GeneralSetup &general);

// The place of each game at once: slot k listens on the Server Port plus k. Several games at
// once need {port} in the server's command line, and in the command line or the directory of
// every bot the plan can seat, so that each game's processes meet on their own port.
std::optional<TournamentRefusal> checkPlaces(const TournamentSetup &setUp, const Setup &setup,
                                             std::vector<GamePlace> *places);
