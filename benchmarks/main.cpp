// Plays one tournament against the practice server and bot as fast as they go and prints what
// it cost Rokal: games per second, Rokal's processor time per game, and how long the change
// from one game to the next takes against the cost of starting a game's processes at all.
#include "figures.h"
#include "launchfloor.h"
#include "options.h"
#include "stallcost.h"
#include "tournamentrun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int defaultGames = 60;
constexpr int defaultStartDelayMs = 20;
constexpr int defaultFloorRounds = 20;
constexpr int defaultLingerGames = 4;
constexpr int defaultStallSeconds = 30;
// The processes' grace at the end of a game in the lingering run; short, since every game
// waits all of it.
constexpr qint32 lingerEndOfGameTimeout = 2;
constexpr double processorGoalMs = 5.0;
constexpr double changeGoal = 1.5;
constexpr double stallGoalMs = 10.0;

// The game change when nothing exits by itself: the server and the seven bots keep running after
// the summary and ignore SIGTERM, so each change waits the whole grace and then kills them all.
void lingeringRows(QTextStream &out, const TournamentFigures &played)
{
    // The list must not be empty, because the largest element is dereferenced. That is why main()
    // refuses a lingering tournament of one game, which has no change to a next one.
    const QList<qint64> &changes = played.summaryToNextServerNs;
    const double longest = milliseconds(*std::max_element(changes.begin(), changes.end()));
    // A grace of 2 s gives a bound of 3000 ms.
    const double bound = (lingerEndOfGameTimeout + 1) * 1000.0;
    out << "Server --linger, bots --linger --ignore-term, lEOGTO " << lingerEndOfGameTimeout << " s\n";
    row(out, QStringLiteral("median summary to next server start ms"), fixed(milliseconds(median(changes))),
        QStringLiteral("over %1 game changes").arg(changes.size()));
    // The verdict uses the unrounded times: 3001 ms against 3000 would print as 1.00 x and still
    // be missed.
    row(out, QStringLiteral("longest summary to next server start ms"), fixed(longest),
        QStringLiteral("%1 the bound lEOGTO + 1 s; goal <= 1: %2")
            .arg(times(longest, bound), verdict(longest <= bound)));
}

// Prints the total that is judged first, then the two parts. The goal is strict, so exactly 10 ms
// misses it. The main thread's figure is for information and does not enter the verdict.
void stallRows(QTextStream &out, int seconds, const StallFigures &stall)
{
    const double total = milliseconds(stall.processorNs + stall.guardNs);
    out << "A game stalled after its first turn, measured over " << seconds << " s\n";
    row(out, QStringLiteral("Rokal CPU ms, guard included"), fixed(total),
        QStringLiteral("goal < %1 (the reference is 0): %2")
            .arg(stallGoalMs)
            .arg(verdict(total < stallGoalMs)));
    row(out, QStringLiteral("  main thread ms"), fixed(milliseconds(stall.mainThreadNs)));
    row(out, QStringLiteral("  guard ms"), fixed(milliseconds(stall.guardNs)));
}

// Two floors from the same number of rounds: one with a program that does next to nothing, one
// with the practice bot told to exit at once. Their difference shows what starting the bot's
// program adds.
struct Floors
{
    FloorFigures bare;
    FloorFigures practiceBot;
};

std::optional<Floors> measureFloors(const PracticeTools &tools, int rounds, QString *error)
{
    const std::optional<FloorFigures> bare =
        measureLaunchFloor(QStringLiteral("/bin/true"), {}, rounds, error);
    // The bot is measured only if the bare floor succeeded, so testing this one result below
    // covers both failures, and *error keeps the reason of the one that happened.
    const std::optional<FloorFigures> bot =
        bare ? measureLaunchFloor(tools.bot, {QStringLiteral("--exit-at-once")}, rounds, error)
             : std::nullopt;
    if (!bot)
        return std::nullopt;
    return Floors{*bare, *bot};
}

// Prints the main table. Each change is compared with the bare floor; the bot's floor appears only
// in the last row. The figures must hold at least one game and some wall time, since both are
// divisors.
void tournamentRows(QTextStream &out, int startDelay, const TournamentFigures &played, const Floors &floors)
{
    const double wallSeconds = milliseconds(played.wallNs) / 1000.0;
    // The cast drops a fraction of a nanosecond, far below the two decimals printed.
    const double perGame = milliseconds(static_cast<qint64>(played.rokalProcessorNsPerGame()));
    const double guardPerGame = milliseconds(played.guardNs) / played.games;
    const double floorCpu = milliseconds(floors.bare.processorNsPerRound);
    // Medians are compared on both sides, so a single slow change or round does not decide the
    // verdict.
    const double change = milliseconds(median(played.summaryToNextServerNs));
    const double floor = milliseconds(median(floors.bare.roundNs));

    out << "Tournament against the practice server: pace 0, 1 year, start delay " << startDelay
        << " ms, one bot in all seven seats\n";
    // The note appears only when launches exceed games; otherwise it is empty and row() leaves it
    // out.
    row(out, QStringLiteral("games"), QString::number(played.games),
        played.launches > played.games
            ? QStringLiteral("%1 launches: some games timed out and were replayed").arg(played.launches)
            : QString());
    row(out, QStringLiteral("wall time s"), fixed(wallSeconds));
    row(out, QStringLiteral("games per second"), fixed(played.games / wallSeconds));
    // The ratio to the floor is only shown; the verdict depends on the fixed limit. With 4.2 ms
    // per game and a floor of 3 ms the note says 1.40 x, and the goal of 5 ms is met.
    row(out, QStringLiteral("Rokal CPU ms per game, guard included"), fixed(perGame),
        QStringLiteral("%1 the floor's CPU; goal <= %2 ms: %3")
            .arg(times(perGame, floorCpu))
            .arg(processorGoalMs)
            .arg(verdict(perGame <= processorGoalMs)));
    // This is a share of the row above, not an addition to it.
    row(out, QStringLiteral("  of it the guard ms"), fixed(guardPerGame));
    // With a floor of 12 ms the limit is 18 ms: a change of 17 ms prints 1.42 x and is met. A
    // floor of 0 prints a dash and counts as missed, which also avoids dividing by it.
    row(out, QStringLiteral("median summary to next server start ms"), fixed(change),
        QStringLiteral("%1 the floor; goal <= %2: %3")
            .arg(times(change, floor))
            .arg(changeGoal)
            .arg(verdict(floor > 0 && change / floor <= changeGoal)));
    // This is the part of the change spent before the wind-down begins, so it is already inside
    // the row above.
    row(out, QStringLiteral("  median summary to wind-down begun ms"),
        fixed(milliseconds(median(played.summaryHandlingNs))),
        QStringLiteral("reading and recording the summary, in the change"));
    row(out, QStringLiteral("  median server start to launched ms"),
        fixed(milliseconds(median(played.launchNs))), QStringLiteral("the rest of each game, for reference"));
    row(out, QStringLiteral("  median launched to summary ms"), fixed(milliseconds(median(played.playNs))));
    row(out, QStringLiteral("floor ms"), fixed(floor),
        QStringLiteral("median of %1: 8 x /bin/true spawned and reaped, one connection")
            .arg(floors.bare.roundNs.size()));
    row(out, QStringLiteral("  floor's CPU ms"), fixed(floorCpu),
        QStringLiteral("the benchmark's own, per round"));
    const double botFloor = milliseconds(median(floors.practiceBot.roundNs));
    // The ratio sets one median round against the other: 60 ms against a bare floor of 12 ms
    // prints 5.00 x.
    row(out, QStringLiteral("floor with the practice bot ms"), fixed(botFloor),
        QStringLiteral("%1 the floor: what loading Qt adds to a process").arg(times(botFloor, floor)));
}

} // namespace

// Plays the main tournament, then measures the floors, then does the lingering and stall runs if
// wanted. Bad options exit with 2 before anything is started; a failed run exits with 1, and
// tables already printed remain.
int main(int argc, char *argv[])
{
    // A window is needed, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable while this object is built, so it has to be set above.
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays a tournament against the practice server with no pace and prints its cost."));
    parser.addHelpOption();
    addPlanOptions(parser, defaultGames, defaultStartDelayMs);
    parser.addOption({QStringLiteral("floor-rounds"),
                      QStringLiteral("Rounds of eight process starts and a connection that measure the floor "
                                     "(default %1).")
                          .arg(defaultFloorRounds),
                      QStringLiteral("N"), QString::number(defaultFloorRounds)});
    parser.addOption({QStringLiteral("linger-games"),
                      QStringLiteral("Games of a second tournament whose server and bots linger after the "
                                     "summary and ignore the polite stop; 0 plays none (default %1).")
                          .arg(defaultLingerGames),
                      QStringLiteral("N"), QString::number(defaultLingerGames)});
    parser.addOption({QStringLiteral("stall-seconds"),
                      QStringLiteral("Seconds over which a stalled game's cost is measured; 0 measures none "
                                     "(default %1).")
                          .arg(defaultStallSeconds),
                      QStringLiteral("S"), QString::number(defaultStallSeconds)});
    // For --help or an unknown option this call ends the program itself.
    parser.process(app);

    // Two games are the least that contain a change from one game to the next, which is what the
    // main table measures.
    const std::optional<int> games = wholeOption(parser, QStringLiteral("games"), 2);
    const std::optional<int> startDelay = wholeOption(parser, QStringLiteral("start-delay"), 0);
    const std::optional<int> floorRounds = wholeOption(parser, QStringLiteral("floor-rounds"), 1);
    // Zero is accepted and turns the run off. One passes here and is refused in the check below,
    // since a single game has no change to report.
    const std::optional<int> lingerGames = wholeOption(parser, QStringLiteral("linger-games"), 0);
    const std::optional<int> stallSeconds = wholeOption(parser, QStringLiteral("stall-seconds"), 0);
    if (!games || !startDelay || !floorRounds || !lingerGames || *lingerGames == 1 || !stallSeconds) {
        std::fprintf(stderr, "rokal-bench-tournament: --games takes 2 or more, --start-delay 0 or more, "
                             "--floor-rounds 1 or more, --linger-games 0 or 2 or more, --stall-seconds 0 "
                             "or more\n");
        return 2;
    }

    QString error;
    const std::optional<PracticeTools> tools = findPracticeTools(&error);
    if (!tools) {
        std::fprintf(stderr, "rokal-bench-tournament: %s\n", qPrintable(error));
        return 1;
    }

    // Only these fields are set; the others keep the plan's defaults. The plan is used again below
    // as the base of the lingering run.
    TournamentPlan plan;
    plan.tools = *tools;
    plan.games = *games;
    plan.startDelayMs = *startDelay;
    const std::optional<TournamentFigures> played = playTournament(plan, &error);
    if (!played) {
        std::fprintf(stderr, "rokal-bench-tournament: %s\n", qPrintable(error));
        return 1;
    }
    // Having figures does not mean that the tournament finished. Numbers from one that ended
    // otherwise are not printed, only its outcome and how far it got.
    if (played->outcome != QStringLiteral("Tournament Completed")) {
        std::fprintf(stderr, "rokal-bench-tournament: the tournament ended with \"%s\" after %d games\n",
                     qPrintable(played->outcome), played->games);
        return 1;
    }

    // The floors are measured once the tournament is over, so the two do not compete for the
    // processors.
    const std::optional<Floors> floors = measureFloors(*tools, *floorRounds, &error);
    if (!floors) {
        std::fprintf(stderr, "rokal-bench-tournament: %s\n", qPrintable(error));
        return 1;
    }
    QTextStream out(stdout);
    tournamentRows(out, *startDelay, *played, *floors);
    // Shows the main table now, because the optional runs below can take long.
    out.flush();

    if (*lingerGames > 0) {
        // A copy of the first plan, so tools and start delay stay the same and only the number of
        // games, the grace and the lingering options differ.
        TournamentPlan lingering = plan;
        lingering.games = *lingerGames;
        lingering.endOfGameTimeout = lingerEndOfGameTimeout;
        lingering.serverOptions = QStringLiteral("--linger");
        lingering.botOptions = QStringLiteral("--linger --ignore-term");
        const std::optional<TournamentFigures> lingered = playTournament(lingering, &error);
        // There are two ways to fail: no figures at all, when the reason is in error, or figures
        // with another outcome, when that outcome is the reason. The message below picks whichever
        // applies.
        if (!lingered || lingered->outcome != QStringLiteral("Tournament Completed")) {
            std::fprintf(stderr, "rokal-bench-tournament: the lingering tournament did not complete: %s\n",
                         qPrintable(lingered ? lingered->outcome : error));
            return 1;
        }
        lingeringRows(out, *lingered);
        out.flush();
    }

    if (*stallSeconds > 0) {
        const std::optional<StallFigures> stall = measureStall(*tools, *stallSeconds, &error);
        if (!stall) {
            std::fprintf(stderr, "rokal-bench-tournament: %s\n", qPrintable(error));
            return 1;
        }
        // No flush is needed after these rows, since the stream writes out what it holds when it
        // is destroyed on return.
        stallRows(out, *stallSeconds, *stall);
    }
    return 0;
}
