/*
 * Turns the command line into CliOptions, or into one message that says why it is refused.
 * parseOptions works in steps: the parser's own errors, options given twice, the ranges of the
 * numbers, and then the combinations, with the cluster commands left to readClusterOptions. Both
 * the parsing and helpText build their parser with addOptions, so the help lists the options that
 * are understood. A message in *error is the sign of failure between the steps, which is why it is
 * cleared first.
 */
#include "cli/options.h"

#include <QCommandLineParser>

namespace {

// valueName is null for a switch that takes no value; otherwise the option needs a value and the
// help shows it under that name.
struct OptionRow
{
    const char *name;
    const char *valueName;
    const char *description;
};

// One table for parsing and for the help text.
constexpr OptionRow kOptions[] = {
    {"plan", "FILE", "The tournament plan: name, server address and port, rounds, games and limits."},
    {"resume", "FOLDER",
     "Go on with the interrupted tournament in FOLDER, with the set-up it was run with; with --settings, "
     "its bots take their command lines and directories from FILE."},
    {"settings", "FILE",
     "Read the bots, the server and the time-outs from FILE instead of the stored settings."},
    {"name", "NAME", "The tournament name (overrides the plan's)."},
    {"address", "ADDRESS", "The server's address (overrides the plan's)."},
    {"port", "PORT", "The server's port (overrides the plan's)."},
    {"seed", "N",
     "Draw each try's line-up from a generator seeded with N (0 to 4294967295), the round, the game and the "
     "try: the same whatever --games-at-once is."},
    {"games-at-once", "N",
     "Play N games at the same time, each on its own port (overrides the plan's; the server's "
     "command line needs {port})."},
    {"records", "DIR", "Make the tournament folder in DIR (overrides the plan's records)."},
    {"report", "FOLDER",
     "Write report.html, stats.csv and standings.txt again from the records in the tournament folder "
     "FOLDER, print the standings, and exit."},
    {"quiet", nullptr, "Print only the problems, the standings and the figures with their intervals."},
    {"check-bots", nullptr,
     "Check every configured bot whose command line holds {port}: start it alone against a server of its "
     "own and wait for its name. Prints a table; exit status 0 when all pass, 1 otherwise."},
    {"no-bot-check", nullptr, "Run without checking the bots the plan can seat before round 1."},
    {"help", nullptr, "Print this help and exit."},
    {"version", nullptr, "Print the version and exit."},
};

void addOptions(QCommandLineParser &parser)
{
    // With this mode "-seed 5" means the same as "--seed 5"; by default the parser would read the
    // word as the single letters s, e, e and d.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Runs a Rokal tournament without a window, from the stored settings and a plan file.\n"
        "Exit status: 0 every planned game played to its summary; 3 ran to its end but gave games up; "
        "1 stopped on an error or refused; 2 bad command line or plan; 130 interrupted.\n"
        "Ctrl+C once: the running games are finished and the tournament stops (--resume goes on); "
        "twice: abandoned."));
    for (const OptionRow &row : kOptions) {
        QCommandLineOption option(QLatin1String(row.name), QString::fromLatin1(row.description));
        if (row.valueName)
            option.setValueName(QLatin1String(row.valueName));
        parser.addOption(option);
    }
    // Added to the same parser, so that the cluster options are known when parsing, appear in the
    // help, and can be checked against the general ones.
    addClusterOptions(parser);
}

// Gives the number when text is a whole number from 0 to highest, and nothing otherwise, an empty
// text included.
std::optional<quint32> wholeNumber(const QString &text, quint32 highest)
{
    bool ok = false;
    // Read as 64 bits, so that a number just past the 32-bit range is compared and refused and not
    // cut down: 4294967296 would become 0.
    const qulonglong number = text.toULongLong(&ok);
    // A leading plus sign is turned down explicitly, because the conversion itself accepts it.
    if (!ok || number > highest || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return static_cast<quint32>(number);
}

// The option's value, or an empty string when it is not given. An option given more than once
// leaves a message in *error and does not stop the reading, so the caller must look at *error
// afterwards.
QString given(QCommandLineParser &parser, const char *name, QString *error)
{
    const QStringList values = parser.values(QLatin1String(name));
    if (values.size() > 1)
        *error = QStringLiteral("--%1 is given %2 times").arg(QLatin1String(name)).arg(values.size());
    return values.value(0);
}

} // namespace

std::optional<CliOptions> parseOptions(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    addOptions(parser);
    // parse() only reports errors, where process() would print them and end the program; this way
    // the caller words the message and picks the exit status.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // The folders after the first of --merge are words of their own.
    if (!parser.positionalArguments().isEmpty() && !parser.isSet(QStringLiteral("merge"))) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    // given writes only when something is wrong, so text left from before would look like a
    // failure in the test below.
    error->clear();
    CliOptions options;
    options.planFile = given(parser, "plan", error);
    options.resumeFolder = given(parser, "resume", error);
    options.settingsFile = given(parser, "settings", error);
    options.name = given(parser, "name", error);
    options.address = given(parser, "address", error);
    const QString port = given(parser, "port", error);
    const QString seed = given(parser, "seed", error);
    const QString atOnce = given(parser, "games-at-once", error);
    options.records = given(parser, "records", error);
    // One test after all the calls is enough; if several options are repeated, the message names
    // the last one read.
    if (!error->isEmpty())
        return std::nullopt;
    // Whether the option is set is asked of the parser, not of the text: an empty value must be
    // refused as a bad number, not pass as an option left out.
    if (parser.isSet(QStringLiteral("port"))) {
        // wholeNumber has no lower bound, so 0 is turned down separately here; the upper bound
        // makes the cast to 16 bits exact.
        const std::optional<quint32> number = wholeNumber(port, 65535);
        if (!number || *number == 0) {
            *error = QStringLiteral("--port must be a whole number from 1 to 65535, not \"%1\"").arg(port);
            return std::nullopt;
        }
        options.port = static_cast<quint16>(*number);
    }
    if (parser.isSet(QStringLiteral("seed"))) {
        // Every value of 32 bits is a seed, 0 included, so an empty optional and not a special
        // number stands for no seed.
        options.seed = wholeNumber(seed, 4294967295U);
        if (!options.seed) {
            *error =
                QStringLiteral("--seed must be a whole number from 0 to 4294967295, not \"%1\"").arg(seed);
            return std::nullopt;
        }
    }
    if (parser.isSet(QStringLiteral("games-at-once"))) {
        // The highest count, 1024, fits the signed type it is cast to below; 0 is refused, as no
        // game would be played.
        const std::optional<quint32> count = wholeNumber(atOnce, 1024);
        if (!count || *count == 0) {
            *error = QStringLiteral("--games-at-once must be a whole number from 1 to 1024, not \"%1\"")
                         .arg(atOnce);
            return std::nullopt;
        }
        options.gamesAtOnce = static_cast<qint32>(*count);
    }
    // A resumed tournament goes on with the set-up its folder keeps; --settings gives only its
    // bots' command lines and directories.
    for (const char *setUp : {"plan", "name", "address", "port", "seed", "games-at-once", "records"}) {
        if (parser.isSet(QStringLiteral("resume")) && parser.isSet(QLatin1String(setUp))) {
            *error =
                QStringLiteral("--resume goes on with the folder's own set-up: --%1 cannot be given with it")
                    .arg(QLatin1String(setUp));
            return std::nullopt;
        }
    }
    // Comes after the number checks, so a --seed that --play-game needs is known to be valid by
    // the time it is looked for.
    if (!readClusterOptions(parser, options.cluster, error))
        return std::nullopt;
    // *error is still empty here, since each step that wrote to it has returned; the test after
    // this line sees only a repeated --report.
    options.reportFolder = given(parser, "report", error);
    if (!error->isEmpty())
        return std::nullopt;
    // A report is written from a folder's records alone: nothing is played.
    if (parser.isSet(QStringLiteral("report"))) {
        // optionNames lists the options actually given, so an option added to the tables later is
        // refused with --report unless it is allowed here as --quiet is.
        for (const QString &other : parser.optionNames()) {
            if (other != QLatin1String("report") && other != QLatin1String("quiet")) {
                *error = QStringLiteral("--report writes from the folder alone: --%1 cannot be given with it")
                             .arg(other);
                return std::nullopt;
            }
        }
        // main takes a report folder that is not empty as the sign of this command; an empty one
        // would fall through to an ordinary run.
        if (options.reportFolder.isEmpty()) {
            *error = QStringLiteral("--report needs a folder");
            return std::nullopt;
        }
    }
    // An option left out reads as an empty string too, so only isSet can tell that an empty value
    // was typed. A value of spaces alone counts as empty.
    if (parser.isSet(QStringLiteral("records")) && options.records.trimmed().isEmpty()) {
        *error = QStringLiteral("--records is empty");
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("name")) && options.name.trimmed().isEmpty()) {
        *error = QStringLiteral("--name is empty");
        return std::nullopt;
    }
    // The switches are only noted here. main decides between them by its order: help and version
    // come before everything else, and --check-bots before --no-bot-check.
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    options.checkBots = parser.isSet(QStringLiteral("check-bots"));
    options.noBotCheck = parser.isSet(QStringLiteral("no-bot-check"));
    options.help = parser.isSet(QStringLiteral("help"));
    options.version = parser.isSet(QStringLiteral("version"));
    return options;
}

QString helpText()
{
    QCommandLineParser parser;
    // Nothing is parsed here: the parser is filled only so that it can write its help.
    addOptions(parser);
    // The parser names the program as it was started; the help names it as installed.
    QString text = parser.helpText();
    // Replaces the first line, which holds the name the program was started by, and keeps the rest
    // from the first line break on.
    return QStringLiteral("Usage: rokal-cli [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
}

QString versionText()
{
    return QStringLiteral("rokal-cli %1.%2.%3")
        .arg(ROKAL_VERSION_MAJOR)
        .arg(ROKAL_VERSION_MINOR)
        .arg(ROKAL_VERSION_PATCH);
}
