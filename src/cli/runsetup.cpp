#include "cli/runsetup.h"

#include "daide/localip.h"
#include "model/plan.h"
#include "model/plansetup.h"
#include "model/setup.h"
#include "model/setupsection.h"
#include "runner/tournamentfiles.h"

namespace {

QString firstGiven(const QString &option, const QString &planned, const QString &otherwise)
{
    if (!option.isEmpty())
        return option;
    return planned.isEmpty() ? otherwise : planned;
}

} // namespace

std::optional<RunChoices> prepareRun(const CliOptions &options, const SettingsStore &store, Setup &setup,
                                     QString *error)
{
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
    RunChoices choices;
    choices.name = firstGiven(options.name, plan->name, QString()).trimmed();
    if (choices.name.isEmpty()) {
        *error = QStringLiteral("the tournament has no name: give --name NAME, or name = NAME in the plan");
        return std::nullopt;
    }
    if (!isPlainFolderName(choices.name)) {
        *error = QStringLiteral("the tournament name \"%1\" cannot be a folder name").arg(choices.name);
        return std::nullopt;
    }
    choices.address = firstGiven(options.address, plan->address, LocalIP());
    choices.port = QString::number(options.port.value_or(plan->port.value_or(16713)));
    choices.rounds = plan->rounds;
    choices.logCentres = plan->logCentres;
    choices.logMoves = plan->logMoves;
    choices.gamesAtOnce = options.gamesAtOnce.value_or(plan->gamesAtOnce);
    if (choices.gamesAtOnce > mostGamesAtOnce()) {
        *error = QStringLiteral("%1 games at once are more than this machine's %2 processors")
                     .arg(choices.gamesAtOnce)
                     .arg(mostGamesAtOnce());
        return std::nullopt;
    }
    return choices;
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
    const GeneralSetup &general = check.point->ini.general;
    ResumeRun run{RunChoices{general.sName, general.sIP, general.sPort, general.iRounds, general.bLogCenters,
                             general.bLogMoves, general.iGamesAtOnce},
                  *check.point};
    return run;
}
