// Plays practice games of a fixed length one at a time and then 2, 4, 8, ... at once, and prints
// for each how many games an hour it plays against N times the rate of one at a time, beside what
// limits it: the machine's idle processor time and how busy Rokal's one thread was.
#include "figures.h"
#include "options.h"
#include "tournamentrun.h"

#include "model/setupsection.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace {

const QString defaultAtOnce = QStringLiteral("1,2,4,8,14");
constexpr int defaultGamesPerPlace = 6;
constexpr int defaultPaceMs = 20;
constexpr int defaultYears = 1;
// Goals by how many games run at once; in between the nearest below counts.
constexpr double goalAtFour = 0.97;
constexpr double goalAtFourteen = 0.9;

// One way of playing, with the figures measured for it. The rates divide by the wall time, so they
// need figures from a finished run.
struct Way
{
    int atOnce = 1;
    TournamentFigures figures;
    // There are 3.6e12 nanoseconds in an hour: 6 games in 36 s are 6 / 0.01, or 600 an hour.
    double gamesPerHour() const { return figures.games / (static_cast<double>(figures.wallNs) / 3.6e12); }
    double mainThreadBusy() const { return cores(figures.mainThreadNs); }
    // Processors kept busy on average by so much processor time over the wall time.
    double cores(qint64 processorNs) const
    {
        // 30 s of processor time over 10 s of wall time is 3 processors. The result passes 1 as
        // soon as several processes or threads run side by side.
        return static_cast<double>(processorNs) / static_cast<double>(figures.wallNs);
    }
};

// Plays one whole tournament and returns its figures only when it completed with exactly the
// number of games asked for. Otherwise the result is empty and the caller prints what is in
// *error.
std::optional<Way> play(const PracticeTools &tools, int games, int atOnce, int paceMs, int years,
                        QString *error)
{
    TournamentPlan plan;
    plan.tools = tools;
    plan.games = games;
    plan.gamesAtOnce = atOnce;
    // The arguments are filled into the literal alone, before it is joined to the path, so a
    // percent sign in the path is left as it is. {port} stays in the text as a placeholder.
    plan.serverCommand =
        quotedPath(tools.server) +
        QStringLiteral(" --address 127.0.0.1 --port {port} --pace %1 --years %2").arg(paceMs).arg(years);
    plan.botCommand = quotedPath(tools.bot) + QStringLiteral(" --port {port} --name Bench --version 1.0");
    const std::optional<TournamentFigures> played = playTournament(plan, error);
    if (!played)
        return std::nullopt;
    // A run that stopped early still has figures, but its rate would not be comparable with the
    // others, so it counts as a failure.
    if (played->outcome != QStringLiteral("Tournament Completed") || played->games != games) {
        *error = QStringLiteral("%1 at once ended with \"%2\" after %3 games")
                     .arg(atOnce)
                     .arg(played->outcome)
                     .arg(played->games);
        return std::nullopt;
    }
    return Way{atOnce, *played};
}

// The higher threshold is tested first: 14 or more games get 0.9, 4 to 13 get 0.97, and 2 or 3
// have no goal.
std::optional<double> goal(int atOnce)
{
    if (atOnce >= 14)
        return goalAtFourteen;
    if (atOnce >= 4)
        return goalAtFour;
    return std::nullopt;
}

void printRow(QTextStream &out, const Way &way, const Way &one)
{
    // With 600 games an hour one at a time, four at once would ideally play 2400; 2340 measured
    // gives a share of 0.975, which meets the goal of 0.97.
    const double linear = way.atOnce * one.gamesPerHour();
    const double share = way.gamesPerHour() / linear;
    const std::optional<double> wanted = way.atOnce > 1 ? goal(way.atOnce) : std::nullopt;
    // The column for others is what remains of the busy processors after the peers and Rokal with
    // its guard are taken off. On 16 processors with a quarter idle, 12 are busy; peers at 9 and
    // Rokal at 1 leave 2.
    out << QString::number(way.atOnce).rightJustified(4)
        << fixed(static_cast<double>(way.figures.wallNs) / 1e9).rightJustified(9)
        << fixed(way.gamesPerHour(), 0).rightJustified(10) << fixed(share).rightJustified(9)
        << fixed(way.figures.machineIdle * 100, 1).rightJustified(8)
        << fixed(way.cores(way.figures.peersNs), 1).rightJustified(8)
        << fixed((1 - way.figures.machineIdle) * mostGamesAtOnce() - way.cores(way.figures.peersNs) -
                     way.cores(way.figures.processorNs + way.figures.guardNs),
                 1)
               .rightJustified(8)
        << fixed(way.mainThreadBusy() * 100, 1).rightJustified(9)
        << fixed(way.figures.rokalProcessorNsPerGame() / 1e6).rightJustified(10);
    if (wanted)
        out << "   goal >= " << *wanted << ": " << verdict(share >= *wanted);
    // More launches than games means that some games were started again, which costs wall time and
    // lowers the rate in this row.
    if (way.figures.launches > way.figures.games)
        out << "   (" << way.figures.launches << " launches)";
    out << '\n';
}

// "1,2,4" as the ways to play; empty when a number is not one from 1 to the most allowed.
std::optional<QList<int>> atOnceList(const QString &text)
{
    QList<int> ways;
    // One bad entry rejects the whole list, including the empty word in "2,,4". Spaces around a
    // number are allowed; order and repeats are kept, so a number given twice is played twice.
    for (const QString &word : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int atOnce = word.trimmed().toInt(&ok);
        if (!ok || atOnce < 1 || atOnce > mostGamesAtOnce())
            return std::nullopt;
        ways.append(atOnce);
    }
    return ways;
}

} // namespace

// Options are checked before any game starts. The exit status is 2 for bad options and 1 when the
// tools are not found or a way fails; the rows printed before a failure stay.
int main(int argc, char *argv[])
{
    // A window is needed, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this object is built, so the variable above has to be set first.
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays practice games of a fixed length one at a time "
                                                    "and several at once and compares the rates."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("at-once"),
                      QStringLiteral("Games at once, one way each, one at a time always first (default %1).")
                          .arg(defaultAtOnce),
                      QStringLiteral("LIST"), defaultAtOnce});
    parser.addOption(
        {QStringLiteral("games-per-place"),
         QStringLiteral("Games each place plays, so N at once play N times as many (default %1).")
             .arg(defaultGamesPerPlace),
         QStringLiteral("N"), QString::number(defaultGamesPerPlace)});
    parser.addOption(
        {QStringLiteral("pace"),
         QStringLiteral("The server's milliseconds between messages (default %1).").arg(defaultPaceMs),
         QStringLiteral("MS"), QString::number(defaultPaceMs)});
    parser.addOption({QStringLiteral("years"),
                      QStringLiteral("Years each game lasts (default %1).").arg(defaultYears),
                      QStringLiteral("N"), QString::number(defaultYears)});
    // Ends the program by itself for --help or an unknown option.
    parser.process(app);
    std::optional<QList<int>> ways = atOnceList(parser.value(QStringLiteral("at-once")));
    const std::optional<int> perPlace = wholeOption(parser, QStringLiteral("games-per-place"), 1);
    const std::optional<int> pace = wholeOption(parser, QStringLiteral("pace"), 0);
    const std::optional<int> years = wholeOption(parser, QStringLiteral("years"), 1);
    if (!ways || !perPlace || !pace || !years) {
        std::fprintf(stderr,
                     "rokal-bench-games-at-once: --at-once takes numbers from 1 to %d (this machine's "
                     "processors) separated by commas, --games-per-place and --years 1 or more, --pace 0 "
                     "or more\n",
                     mostGamesAtOnce());
        return 2;
    }
    // Makes one at a time the first way exactly once, wherever the user put it: "4,1,2" becomes 1,
    // 4, 2. The other rows need its rate as their reference.
    ways->removeAll(1);
    ways->prepend(1);

    QString error;
    const std::optional<PracticeTools> tools = findPracticeTools(&error);
    if (!tools) {
        std::fprintf(stderr, "rokal-bench-games-at-once: %s\n", qPrintable(error));
        return 1;
    }
    QTextStream out(stdout);
    out << *perPlace << " practice games per place: pace " << *pace << " ms, " << *years
        << (*years == 1 ? " year" : " years") << ", one bot in all seven seats, " << mostGamesAtOnce()
        << " processors\n";
    out << "   N   wall s   games/h  x linear  idle %   peers  others  Rokal %  CPU ms/game\n";
    out.flush();
    std::optional<Way> one;
    for (const int atOnce : *ways) {
        // The number of games grows with the ways: 6 per place means 6 games alone and 84 at
        // fourteen at once. With perfect scaling each way would take the same wall time.
        const std::optional<Way> way = play(*tools, atOnce * *perPlace, atOnce, *pace, *years, &error);
        if (!way) {
            std::fprintf(stderr, "rokal-bench-games-at-once: %s\n", qPrintable(error));
            return 1;
        }
        // The first pass is the run at one at a time, so it becomes the reference for its own row,
        // with a share of 1, and for the rows after it.
        if (!one)
            one = way;
        printRow(out, *way, *one);
        // Each way can take long, so its row is shown before the next one starts.
        out.flush();
    }
    out << "x linear: games per hour over N x those of one at a time. idle %: the machine's processor "
           "time that stood idle. peers, others: processors kept busy by the servers and bots, and by "
           "everything else on the machine. Rokal %: Rokal's main thread's processor time over the wall "
           "time. "
           "CPU ms/game: Rokal's, guard included.\n";
    return 0;
}
