/*
 * Declares the options of the cluster commands and checks that they are given in combinations that
 * make sense. addClusterOptions adds them to the parser that also holds the general options, and
 * readClusterOptions reads that parser after it has parsed. It first settles which command is
 * meant, then refuses options that do not go with it or are missing, and copies the values only
 * when every check has passed. The first rule broken gives the message.
 */
#include "cli/clusteroptions.h"

#include <QCommandLineParser>

namespace {

// A row whose valueName is null is a plain switch; any other option takes a value, shown under
// that name in the help.
struct ClusterRow
{
    const char *name;
    const char *valueName;
    const char *description;
};

constexpr ClusterRow kRows[] = {
    {"list-games", nullptr, "Print every game of the plan, one ROUND:GAME a line, and exit."},
    {"play-game", "ROUND:GAME",
     "Play that one game of the plan, as the tournament would, into a fragment in the folder of "
     "--fragment; needs --plan and --seed. Exit status 0 summary, 1 given up, 2 cannot start."},
    {"fragment", "DIR", "The folder the fragments of --play-game go into."},
    {"merge", "DIR", "Build a tournament folder from the fragments in DIR and the folders after it."},
    {"into", "FOLDER", "The tournament folder --merge makes."},
    {"partial", nullptr, "Let --merge build the folder with games missing."},
};

bool isSet(const QCommandLineParser &parser, const char *name)
{
    return parser.isSet(QLatin1String(name));
}

// The first option of names given on the command line, or none.
const char *firstGiven(const QCommandLineParser &parser, std::initializer_list<const char *> names)
{
    // The order of names decides, not the order on the command line: it settles which option a
    // message names when several are given.
    for (const char *name : names)
        if (isSet(parser, name))
            return name;
    return nullptr;
}

// Returns false so that a caller can set the message and fail in one return statement.
bool refuse(QString *error, const QString &message)
{
    *error = message;
    return false;
}

} // namespace

void addClusterOptions(QCommandLineParser &parser)
{
    for (const ClusterRow &row : kRows) {
        QCommandLineOption option(QLatin1String(row.name), QString::fromLatin1(row.description));
        if (row.valueName)
            option.setValueName(QLatin1String(row.valueName));
        parser.addOption(option);
    }
}

bool readClusterOptions(const QCommandLineParser &parser, ClusterOptions &options, QString *error)
{
    // Counted rather than stopped at the first hit, so that two commands together are noticed.
    // With none given, command stays None and the count is 0.
    int commands = 0;
    for (const auto &[name, command] : {std::pair{"list-games", ClusterOptions::Command::ListGames},
                                        std::pair{"play-game", ClusterOptions::Command::PlayGame},
                                        std::pair{"merge", ClusterOptions::Command::Merge}}) {
        if (isSet(parser, name)) {
            options.command = command;
            ++commands;
        }
    }
    if (commands > 1)
        return refuse(
            error, QStringLiteral("--list-games, --play-game and --merge are separate commands: give one"));
    if (commands == 1 && isSet(parser, "resume"))
        return refuse(error,
                      QStringLiteral("--resume cannot be given with --list-games, --play-game or --merge"));
    using Command = ClusterOptions::Command;
    // True when the option is there; otherwise it writes the message, such as "--play-game needs
    // --seed", and gives false. The options asked for here include some of the general ones, so
    // the parser must hold both sets.
    const auto needs = [&](const char *name, const char *what) {
        return isSet(parser, name) ||
               refuse(error, QStringLiteral("%1 needs --%2").arg(QLatin1String(what), QLatin1String(name)));
    };
    // These two checks also catch the options given with no command at all, since None differs
    // from both commands.
    if (options.command != Command::PlayGame && isSet(parser, "fragment"))
        return refuse(error, QStringLiteral("--fragment goes with --play-game"));
    if (options.command != Command::Merge && firstGiven(parser, {"into", "partial"}))
        return refuse(error, QStringLiteral("--%1 goes with --merge")
                                 .arg(QLatin1String(firstGiven(parser, {"into", "partial"}))));
    if (options.command == Command::Merge) {
        // The fragments bring the set-up with them, so an option that would change it is refused
        // instead of being ignored without a word.
        if (const char *other =
                firstGiven(parser, {"plan", "name", "address", "port", "seed", "games-at-once"}))
            return refuse(
                error,
                QStringLiteral("--merge takes its set-up from the fragments: --%1 cannot be given with it")
                    .arg(QLatin1String(other)));
        if (!needs("into", "--merge"))
            return false;
    }
    if (options.command == Command::ListGames && !needs("plan", "--list-games"))
        return false;
    // The tests stop at the first option missing, so the message names one at a time: plan, then
    // seed, then fragment.
    if (options.command == Command::PlayGame &&
        (!needs("plan", "--play-game") || !needs("seed", "--play-game") || !needs("fragment", "--play-game")))
        return false;
    // The number of games at once has no meaning for one game, so it is refused here although it
    // is valid in a normal run.
    if (options.command == Command::PlayGame && isSet(parser, "games-at-once"))
        return refuse(error,
                      QStringLiteral("--play-game plays one game: --games-at-once cannot be given with it"));
    options.game = parser.value(QStringLiteral("play-game"));
    options.fragmentFolder = parser.value(QStringLiteral("fragment"));
    // "--merge a b c" gives the parser the value a and leaves b and c as positional arguments;
    // joined, the list is a, b, c. parseOptions lets positional arguments through only when
    // --merge is set.
    options.mergeFolders = parser.values(QStringLiteral("merge")) + parser.positionalArguments();
    options.intoFolder = parser.value(QStringLiteral("into"));
    options.partial = isSet(parser, "partial");
    return true;
}
