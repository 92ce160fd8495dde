// Plays one tournament against the practice server and bot as fast as they go and prints what
// it cost Rokal: games per second, Rokal's processor time per game, and how long the change
// from one game to the next takes against the cost of starting a game's processes at all.
#include "figures.h"
#include "launchfloor.h"
#include "options.h"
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
// The processes' grace at the end of a game in the lingering run; short, since every game
// waits all of it.
constexpr qint32 lingerEndOfGameTimeout = 2;
constexpr double processorTargetMs = 20.0;
constexpr double ratioTarget = 3.0;

double milliseconds(qint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

void row(QTextStream &out, const QString &label, const QString &value, const QString &note = {})
{
    out << "  " << label.leftJustified(38) << value.rightJustified(10);
    if (!note.isEmpty())
        out << "   " << note;
    out << '\n';
}

QString fixed(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

// The game change when nothing exits by itself: the server and the seven bots keep running after
// the summary and ignore SIGTERM, so each change waits the whole grace and then kills them all.
void lingeringRows(QTextStream &out, const TournamentFigures &played)
{
    const QList<qint64> &changes = played.summaryToNextServerNs;
    const double longest = milliseconds(*std::max_element(changes.begin(), changes.end()));
    const double bound = (lingerEndOfGameTimeout + 1) * 1000.0;
    out << "Server --linger, bots --linger --ignore-term, lEOGTO " << lingerEndOfGameTimeout << " s\n";
    row(out, QStringLiteral("median SMR to next server start ms"), fixed(milliseconds(median(changes))),
        QStringLiteral("over %1 game changes").arg(changes.size()));
    row(out, QStringLiteral("longest SMR to next server start ms"), fixed(longest),
        QStringLiteral("bound lEOGTO + 1 s = %1: %2")
            .arg(bound)
            .arg(longest <= bound ? QStringLiteral("met") : QStringLiteral("MISSED")));
}

} // namespace

int main(int argc, char *argv[])
{
    // A window is needed, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    parser.process(app);

    const std::optional<int> games = wholeOption(parser, QStringLiteral("games"), 2);
    const std::optional<int> startDelay = wholeOption(parser, QStringLiteral("start-delay"), 0);
    const std::optional<int> floorRounds = wholeOption(parser, QStringLiteral("floor-rounds"), 1);
    const std::optional<int> lingerGames = wholeOption(parser, QStringLiteral("linger-games"), 0);
    if (!games || !startDelay || !floorRounds || !lingerGames || *lingerGames == 1) {
        std::fprintf(stderr, "rokal-bench-tournament: --games takes 2 or more, --start-delay 0 or more, "
                             "--floor-rounds 1 or more, --linger-games 0 or 2 or more\n");
        return 2;
    }

    QString error;
    const std::optional<PracticeTools> tools = findPracticeTools(&error);
    if (!tools) {
        std::fprintf(stderr, "rokal-bench-tournament: %s\n", qPrintable(error));
        return 1;
    }

    TournamentPlan plan;
    plan.tools = *tools;
    plan.games = *games;
    plan.startDelayMs = *startDelay;
    const std::optional<TournamentFigures> played = playTournament(plan, &error);
    if (!played) {
        std::fprintf(stderr, "rokal-bench-tournament: %s\n", qPrintable(error));
        return 1;
    }
    if (played->outcome != QStringLiteral("Tournament Completed")) {
        std::fprintf(stderr, "rokal-bench-tournament: the tournament ended with \"%s\" after %d games\n",
                     qPrintable(played->outcome), played->games);
        return 1;
    }

    const std::optional<QList<qint64>> floor =
        measureLaunchFloor(quotedPath(tools->bot) + QStringLiteral(" --exit-at-once"), *floorRounds, &error);
    const std::optional<QList<qint64>> bareFloor =
        floor ? measureLaunchFloor(QStringLiteral("/bin/true"), *floorRounds, &error) : std::nullopt;
    if (!floor || !bareFloor) {
        std::fprintf(stderr, "rokal-bench-tournament: %s\n", qPrintable(error));
        return 1;
    }

    std::optional<TournamentFigures> lingered;
    if (*lingerGames > 0) {
        TournamentPlan lingering = plan;
        lingering.games = *lingerGames;
        lingering.endOfGameTimeout = lingerEndOfGameTimeout;
        lingering.serverOptions = QStringLiteral("--linger");
        lingering.botOptions = QStringLiteral("--linger --ignore-term");
        lingered = playTournament(lingering, &error);
        if (!lingered || lingered->outcome != QStringLiteral("Tournament Completed")) {
            std::fprintf(stderr, "rokal-bench-tournament: the lingering tournament did not complete: %s\n",
                         qPrintable(lingered ? lingered->outcome : error));
            return 1;
        }
    }

    const double wallSeconds = milliseconds(played->wallNs) / 1000.0;
    const double processorPerGame = milliseconds(played->processorNs) / played->games;
    const double change = milliseconds(median(played->summaryToNextServerNs));
    const double floorMs = milliseconds(median(*floor));
    const double ratio = floorMs > 0 ? change / floorMs : 0;

    QTextStream out(stdout);
    out << "Tournament against the practice server: pace 0, 1 year, start delay " << *startDelay
        << " ms, one bot in all seven seats\n";
    row(out, QStringLiteral("games"), QString::number(played->games),
        played->launches > played->games
            ? QStringLiteral("%1 launches: some games timed out and were replayed").arg(played->launches)
            : QString());
    row(out, QStringLiteral("wall time s"), fixed(wallSeconds));
    row(out, QStringLiteral("games per second"), fixed(played->games / wallSeconds));
    row(out, QStringLiteral("Rokal CPU ms per game"), fixed(processorPerGame),
        QStringLiteral("target < %1: %2")
            .arg(processorTargetMs)
            .arg(processorPerGame < processorTargetMs ? QStringLiteral("met") : QStringLiteral("MISSED")));
    row(out, QStringLiteral("median SMR to next server start ms"), fixed(change),
        QStringLiteral("over %1 game changes").arg(played->summaryToNextServerNs.size()));
    row(out, QStringLiteral("  median server start to launched ms"),
        fixed(milliseconds(median(played->launchNs))),
        QStringLiteral("the rest of each game, for reference"));
    row(out, QStringLiteral("  median launched to SMR ms"), fixed(milliseconds(median(played->playNs))));
    row(out, QStringLiteral("floor ms"), fixed(floorMs),
        QStringLiteral("median of %1: 8 practice bots started and reaped, one connection")
            .arg(floor->size()));
    row(out, QStringLiteral("ratio"), fixed(ratio),
        QStringLiteral("target <= %1: %2")
            .arg(ratioTarget)
            .arg(ratio <= ratioTarget ? QStringLiteral("met") : QStringLiteral("MISSED")));
    row(out, QStringLiteral("floor with /bin/true ms"), fixed(milliseconds(median(*bareFloor))),
        QStringLiteral("for reference: the cost of a process without Qt"));
    if (lingered)
        lingeringRows(out, *lingered);
    return 0;
}
