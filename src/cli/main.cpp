// rokal-cli: a tournament without a window. Wiring only: the options, the stored settings and
// the plan make the set-up, and CliRun plays it.
#include "cli/botcheckcommand.h"
#include "cli/clirun.h"
#include "cli/clustercommands.h"
#include "cli/options.h"
#include "cli/reportcommand.h"
#include "cli/runsetup.h"
#include "cli/signalwatch.h"
#include "model/mendedbots.h"
#include "model/settingsstore.h"
#include "model/setup.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// The status for a bad command line, and also for a plan, settings or a resume folder that cannot
// be used.
constexpr int kBadCommandLine = 2;

int refuse(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("rokal-cli: %1\nTry rokal-cli --help.\n").arg(message)), stderr);
    return kBadCommandLine;
}

} // namespace

// The commands that need no set-up are answered first; then the set-up is made, and the commands
// that need it branch off before a tournament is started.
int main(int argc, char *argv[])
{
    // A record file past the system's size limit is a failed write, like a full disk, rather than
    // the end of the program with half a line on the disk.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication application(argc, argv);
    QString error;
    const std::optional<CliOptions> options = parseOptions(application.arguments(), &error);
    if (!options)
        return refuse(error);
    if (options->help || options->version) {
        std::fputs(qPrintable((options->help ? helpText() : versionText() + QLatin1Char('\n'))), stdout);
        return 0;
    }
    if (!options->reportFolder.isEmpty())
        return writeReportAgain(options->reportFolder);
    if (options->cluster.command == ClusterOptions::Command::ListGames)
        return listGames(*options);
    if (options->cluster.command == ClusterOptions::Command::Merge)
        return mergeFragments(*options);
    // Declared before the run below, which keeps a reference to it, and so destroyed after it.
    Setup setup;
    std::optional<GeneralSetup> general;
    std::optional<ResumeRun> resumed;
    QStringList mended;
    // A resumed run takes its set-up from the folder; any other run takes it from the settings and
    // the options. Either way general holds a value after this block, as each failure returns.
    if (!options->resumeFolder.isEmpty()) {
        resumed = prepareResume(options->resumeFolder, &error);
        if (!resumed)
            return refuse(error);
        setup = resumed->point.ini.setup;
        general = resumed->general;
        if (!options->settingsFile.isEmpty()) {
            const std::unique_ptr<IniSettingsStore> store =
                IniSettingsStore::open(options->settingsFile, &error);
            if (!store)
                return refuse(error);
            Setup current;
            readStoredSettings(*store, current);
            // Changes setup in place and keeps the list of changes, which is passed on to the run
            // below.
            mended = mendBots(setup, current);
        }
    } else {
        const std::unique_ptr<IniSettingsStore> store = IniSettingsStore::open(options->settingsFile, &error);
        if (!store)
            return refuse(error);
        general = prepareRun(*options, *store, setup, &error);
        if (!general)
            return refuse(error);
    }
    // A resume cannot get here with this command: readClusterOptions refuses the two together.
    if (options->cluster.command == ClusterOptions::Command::PlayGame)
        return playGame(*options, setup, *general);
    // Stands before the --no-bot-check switch, so --check-bots checks the bots even when both are
    // given.
    if (options->checkBots)
        return checkBots(setup, *general);
    if (options->noBotCheck)
        setup.bCheckBots = false;

    // Installed before the run exists, so that a failure here ends the program with nothing
    // started.
    SignalWatch watch;
    if (!watch.install(&error)) {
        std::fputs(qPrintable(QStringLiteral("rokal-cli: %1\n").arg(error)), stderr);
        return CliRun::kStopped;
    }
    CliRun run(setup, *general, options->quiet);
    run.setSeed(options->seed);
    QObject::connect(&watch, &SignalWatch::interrupted, &run, &CliRun::interrupt);
    QObject::connect(&watch, &SignalWatch::terminated, &run, &CliRun::abandon);
    // The status sent with finished becomes the return value of exec() and so the program's exit
    // status.
    QObject::connect(&run, &CliRun::finished, &application, &QCoreApplication::exit, Qt::QueuedConnection);
    if (resumed) {
        // The queued resume hands over the run's set-up as it is at that moment, so the changes
        // must be in it before the event loop starts.
        run.setMended(mended);
        run.resume(options->resumeFolder, resumed->point);
    } else
        run.start();
    return QCoreApplication::exec();
}
