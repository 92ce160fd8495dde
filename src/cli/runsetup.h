#pragma once

#include "cli/options.h"
#include "model/setupsection.h"

#include "runner/records/resumecheck.h"

#include <optional>

class SettingsStore;
struct Setup;

// The set-up of a run from the command line: the stored settings, then the plan file, then the
// options that override it. A plan that cannot be read or applied, or a tournament name that
// cannot be a folder, is refused in *error, which names the file and line.
std::optional<GeneralSetup> prepareRun(const CliOptions &options, const SettingsStore &store, Setup &setup,
                                       QString *error);

// A tournament to go on with: its folder's set-up and where it resumes.
struct ResumeRun
{
    GeneralSetup general;
    ResumePoint point;
};

// Checks the folder named by --resume; one that cannot be resumed as it stands is refused in
// *error with the reason.
std::optional<ResumeRun> prepareResume(const QString &folder, QString *error);
