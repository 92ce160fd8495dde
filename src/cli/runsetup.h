#pragma once

#include "cli/options.h"
#include "cli/terminalview.h"

#include <optional>

class SettingsStore;
struct Setup;

// The set-up of a run from the command line: the stored settings, then the plan file, then the
// options that override it. A plan that cannot be read or applied, or a tournament name that
// cannot be a folder, is refused in *error, which names the file and line.
std::optional<RunChoices> prepareRun(const CliOptions &options, const SettingsStore &store, Setup &setup,
                                     QString *error);
