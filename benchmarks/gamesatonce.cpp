// Plays the same tournament of practice games of a fixed length one at a time and then several
// at once, and prints how many more games an hour the second way plays and what each game
// costs Rokal's processor both ways.
#include "options.h"
#include "tournamentrun.h"

#include "model/setupsection.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int defaultGames = 40;
constexpr int defaultAtOnce = 4;
constexpr int defaultPaceMs = 20;
constexpr int defaultYears = 1;
constexpr double ratioTarget = 3.5;

struct Way
{
    int atOnce = 1;
    TournamentFigures figures;
    double gamesPerHour() const { return figures.games / (static_cast<double>(figures.wallNs) / 3.6e12); }
    double processorMsPerGame() const
    {
        return static_cast<double>(figures.processorNs) / 1e6 / figures.games;
    }
};

std::optional<Way> play(const PracticeTools &tools, int games, int atOnce, int paceMs, int years,
                        QString *error)
{
    TournamentPlan plan;
    plan.tools = tools;
    plan.games = games;
    plan.gamesAtOnce = atOnce;
    plan.serverCommand =
        quotedPath(tools.server) +
        QStringLiteral(" --address 127.0.0.1 --port {port} --pace %1 --years %2").arg(paceMs).arg(years);
    plan.botCommand = quotedPath(tools.bot) + QStringLiteral(" --port {port} --name Bench --version 1.0");
    const std::optional<TournamentFigures> played = playTournament(plan, error);
    if (!played)
        return std::nullopt;
    if (played->outcome != QStringLiteral("Tournament Completed") || played->games != games) {
        *error = QStringLiteral("%1 at once ended with \"%2\" after %3 games")
                     .arg(atOnce)
                     .arg(played->outcome)
                     .arg(played->games);
        return std::nullopt;
    }
    return Way{atOnce, *played};
}

void row(QTextStream &out, const Way &way)
{
    out << "  " << QStringLiteral("%1 at once").arg(way.atOnce).leftJustified(12)
        << QString::number(static_cast<double>(way.figures.wallNs) / 1e9, 'f', 2).rightJustified(10) << " s"
        << QString::number(way.gamesPerHour(), 'f', 0).rightJustified(12) << " games/h"
        << QString::number(way.processorMsPerGame(), 'f', 2).rightJustified(10) << " ms Rokal CPU per game";
    if (way.figures.launches > way.figures.games)
        out << "   (" << way.figures.launches << " launches)";
    out << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    // A window is needed, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays practice games of a fixed length one at a time and several at once and compares the rates."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("games"),
                      QStringLiteral("Games to play each way (default %1).").arg(defaultGames),
                      QStringLiteral("N"), QString::number(defaultGames)});
    parser.addOption({QStringLiteral("at-once"),
                      QStringLiteral("Games at once the second way (default %1).").arg(defaultAtOnce),
                      QStringLiteral("N"), QString::number(defaultAtOnce)});
    parser.addOption(
        {QStringLiteral("pace"),
         QStringLiteral("The server's milliseconds between messages (default %1).").arg(defaultPaceMs),
         QStringLiteral("MS"), QString::number(defaultPaceMs)});
    parser.addOption({QStringLiteral("years"),
                      QStringLiteral("Years each game lasts (default %1).").arg(defaultYears),
                      QStringLiteral("N"), QString::number(defaultYears)});
    parser.process(app);
    const std::optional<int> games = wholeOption(parser, QStringLiteral("games"), 1);
    const std::optional<int> atOnce = wholeOption(parser, QStringLiteral("at-once"), 2);
    const std::optional<int> pace = wholeOption(parser, QStringLiteral("pace"), 0);
    const std::optional<int> years = wholeOption(parser, QStringLiteral("years"), 1);
    if (!games || !atOnce || !pace || !years) {
        std::fprintf(stderr,
                     "rokal-bench-games-at-once: --games and --years take 1 or more, --at-once 2 or more, "
                     "--pace 0 or more\n");
        return 2;
    }
    if (*atOnce > mostGamesAtOnce()) {
        std::fprintf(stderr, "rokal-bench-games-at-once: this machine allows at most %d games at once\n",
                     mostGamesAtOnce());
        return 2;
    }

    QString error;
    const std::optional<PracticeTools> tools = findPracticeTools(&error);
    const std::optional<Way> one = tools ? play(*tools, *games, 1, *pace, *years, &error) : std::nullopt;
    const std::optional<Way> several =
        one ? play(*tools, *games, *atOnce, *pace, *years, &error) : std::nullopt;
    if (!several) {
        std::fprintf(stderr, "rokal-bench-games-at-once: %s\n", qPrintable(error));
        return 1;
    }

    const double ratio = several->gamesPerHour() / one->gamesPerHour();
    QTextStream out(stdout);
    out << *games << " practice games each way: pace " << *pace << " ms, " << *years
        << (*years == 1 ? " year" : " years") << ", one bot in all seven seats\n";
    row(out, *one);
    row(out, *several);
    out << "  games per hour ratio " << QString::number(ratio, 'f', 2) << "   target >= " << ratioTarget
        << ": " << (ratio >= ratioTarget ? "met" : "MISSED") << '\n';
    return 0;
}
