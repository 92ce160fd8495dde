/*
 * Puts together the set-up a run starts with, either from stored settings, plan and options or
 * from the folder of a tournament to resume. Both functions return an empty optional with the
 * reason in *error when the run must not start. In prepareRun the order of the steps sets the
 * precedence, as each later source overwrites what an earlier one gave.
 */
#include "cli/runsetup.h"

#include "daide/localip.h"
#include "model/plan.h"
#include "model/plansetup.h"
#include "model/setup.h"
#include "model/setupsection.h"
#include "runner/records/tournamentfiles.h"

#include <QDir>

std::optional<GeneralSetup> prepareRun(const CliOptions &options, const SettingsStore &store, Setup &setup,
                                       QString *error)
{
    // Without a plan file an empty Plan stands in, so the steps below are the same in both cases.
    const std::optional<Plan> plan =
        options.planFile.isEmpty() ? Plan() : readPlanFile(options.planFile, error);
    if (!plan)
        return std::nullopt;
    readStoredSettings(store, setup);
    QString why;
    if (!applyPlan(*plan, setup, &why)) {
        *error = options.planFile + QStringLiteral(": ") + why;
        return std::nullopt;
    }
    // The start values, then the plan's, then the options'.
    GeneralSetup general;
    general.sIP = LocalIP();
    takeGeneral(*plan, general);
    // An option left out keeps the value so far: with port 5000 in the plan, --port 6000 gives
    // 6000 and no --port gives 5000.
    if (!options.name.isEmpty())
        general.sName = options.name;
    if (!options.address.isEmpty())
        general.sIP = options.address;
    if (options.port)
        general.sPort = QString::number(*options.port);
    if (options.gamesAtOnce)
        general.iGamesAtOnce = *options.gamesAtOnce;
    if (!options.records.isEmpty())
        general.sRecords = QDir::current().absoluteFilePath(options.records.trimmed());
    // Trimmed before the tests below, so a name of nothing but blanks counts as no name.
    general.sName = general.sName.trimmed();
    // Checking the bots makes no tournament folder, so it needs no name.
    if (options.checkBots && general.sName.isEmpty())
        return general;
    if (general.sName.isEmpty()) {
        *error = QStringLiteral("the tournament has no name: give --name NAME, or name = NAME in the plan");
        return std::nullopt;
    }
    if (!isPlainFolderName(general.sName)) {
        *error = QStringLiteral("the tournament name \"%1\" cannot be a folder name").arg(general.sName);
        return std::nullopt;
    }
    // As many games as the limit are allowed: with a limit of 8, 8 pass and 9 are refused.
    if (general.iGamesAtOnce > mostGamesAtOnce()) {
        *error = QStringLiteral("%1 games at once are more than this machine's %2 processors")
                     .arg(general.iGamesAtOnce)
                     .arg(mostGamesAtOnce());
        return std::nullopt;
    }
    return general;
}

std::optional<ResumeRun> prepareResume(const QString &folder, QString *error)
{
    const FolderCheck check = checkTournamentFolder(folder);
    if (!check.point) {
        *error = QStringLiteral("cannot resume %1: %2").arg(folder, check.problem);
        // The problem names the files already; only the way out is added.
        if (!check.cutFiles.isEmpty())
            *error += QStringLiteral("; the window's Resume\u2026 can drop that line");
        return std::nullopt;
    }
    // The general set-up comes from the folder's own records, not from the command line.
    return ResumeRun{check.point->ini.general, *check.point};
}
