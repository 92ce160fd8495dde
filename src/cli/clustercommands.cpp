/*
 * Carries out the three commands with which a tournament is played as separate jobs. listGames and
 * mergeFragments do their work and return a status, while playGame runs the application's event
 * loop until its one game is over. A job gets its game as text in the form listGames prints, and
 * playGame looks that text up in the plan again. Messages about failures go to stderr, so stdout
 * holds only the list of games or the line on the finished merge.
 */
#include "cli/clustercommands.h"

#include "cli/options.h"
#include "cli/playgame.h"
#include "cli/signalwatch.h"
#include "model/plan.h"
#include "model/setup.h"
#include "runner/cluster/fragmentset.h"
#include "runner/cluster/mergedfolder.h"
#include "runner/cluster/plannedgame.h"
#include "runner/process/gameplace.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kCannotMerge = 2;

void say(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString namesOf(const QList<PlannedGame> &games)
{
    // Each game is named with its fragment, so that the message shows which fragment to look for.
    QStringList names;
    for (const PlannedGame &game : games)
        names << QStringLiteral("%1 (%2)").arg(game.text(), game.fragmentName());
    return names.join(QStringLiteral(", "));
}

} // namespace

int listGames(const CliOptions &options)
{
    QString error;
    const std::optional<Plan> plan = readPlanFile(options.planFile, &error);
    if (!plan) {
        say(stderr, QStringLiteral("rokal-cli: %1\n").arg(error));
        // A plan that cannot be read shares the status of fragments that cannot be merged: both
        // are 2.
        return kCannotMerge;
    }
    QString text;
    for (const PlannedGame &game : gamesOfPlan(*plan))
        text += game.text() + QLatin1Char('\n');
    say(stdout, text);
    return 0;
}

int mergeFragments(const CliOptions &options)
{
    QString error;
    const std::optional<FragmentSet> set = collectFragments(options.cluster.mergeFolders, &error);
    if (!set) {
        say(stderr, QStringLiteral("rokal-cli: cannot merge: %1\n").arg(error));
        return kCannotMerge;
    }
    // Gaps are dealt with before the folder is touched, which is what lets the refusal say that
    // nothing was written.
    if (!set->missing.isEmpty()) {
        // The games there are and the games missing make up the whole: 3 missing beside 37
        // fragments reads "3 of the 40 games". The names are put in last, so a percent sign in
        // them cannot be taken for a place marker.
        const QString missing = QStringLiteral("no fragment for %1 of the %2 games: %3")
                                    .arg(set->missing.size())
                                    .arg(set->missing.size() + set->fragments.size())
                                    .arg(namesOf(set->missing));
        if (!options.cluster.partial) {
            say(stderr,
                QStringLiteral("rokal-cli: %1; nothing was written (--partial merges the games there are)\n")
                    .arg(missing));
            return kNotWritten;
        }
        // With --partial the gaps are only a warning, and the exit status is still 0 once the
        // folder is written.
        say(stderr, QStringLiteral("rokal-cli: %1; merged without them\n").arg(missing));
    }
    if (!writeMergedFolder(*set, options.cluster.intoFolder, &error)) {
        say(stderr, QStringLiteral("rokal-cli: %1\n").arg(error));
        return kNotWritten;
    }
    say(stdout, QStringLiteral("rokal-cli: %1 games merged into %2\n")
                    .arg(set->fragments.size())
                    .arg(QDir::toNativeSeparators(options.cluster.intoFolder)));
    return kWritten;
}

int playGame(const CliOptions &options, Setup &setup, const GeneralSetup &general)
{
    QString error;
    const std::optional<Plan> plan = readPlanFile(options.planFile, &error);
    // An unread plan and an unknown game both leave game empty, so one test covers them; the
    // message then depends on whether there is a plan.
    const std::optional<PlannedGame> game =
        plan ? parsePlannedGame(options.cluster.game, *plan) : std::nullopt;
    if (!game) {
        say(stderr, QStringLiteral("rokal-cli: %1\n")
                        .arg(plan ? QStringLiteral("the plan has no game \"%1\": give ROUND:GAME as "
                                                   "--list-games prints it")
                                        .arg(options.cluster.game)
                                  : error));
        return PlayGame::kCannotStart;
    }
    // Several jobs on one node each lend their game a port of its own.
    if (!namesThePort(setup.sServerComm)) {
        say(stderr, QStringLiteral("rokal-cli: the server's command line must hold {port}, so that each game "
                                   "played on a node listens on the port it is lent\n"));
        return PlayGame::kCannotStart;
    }
    // Installed before the game is started, so that no process of the game runs while signals are
    // still unwatched.
    SignalWatch watch;
    if (!watch.install(&error)) {
        say(stderr, QStringLiteral("rokal-cli: %1\n").arg(error));
        return PlayGame::kCannotStart;
    }
    PlayGame play(setup, general, *game, options.cluster.fragmentFolder);
    // The seed can be taken without a test: readClusterOptions refuses --play-game without --seed,
    // and parseOptions refuses a seed that is no number.
    play.setSeed(*options.seed);
    // Both signals abandon at once, unlike in CliRun, where a first Ctrl+C lets the running games
    // end.
    QObject::connect(&watch, &SignalWatch::interrupted, &play, &PlayGame::abandon);
    QObject::connect(&watch, &SignalWatch::terminated, &play, &PlayGame::abandon);
    // Queued, because exit() has no effect before exec() runs: a game that finishes inside start()
    // would otherwise leave the loop running for good.
    QObject::connect(&play, &PlayGame::finished, QCoreApplication::instance(), &QCoreApplication::exit,
                     Qt::QueuedConnection);
    play.start();
    return QCoreApplication::exec();
}
