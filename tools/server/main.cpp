// rokal-practice-server: a small DAIDE server that plays a faked game to its clients.
#include "practiceserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// One row per command line option. A row with a value name makes an option that takes an argument,
// and the name appears in the help.
struct Flag
{
    const char *name;
    const char *help;
    const char *value; // nullptr for a switch
};

// The names are looked up again as plain strings in main, so both places must agree: the parser
// warns about a name it was never given and treats it as not set. The defaults quoted in the help
// are only text and must follow ServerOptions.
const Flag kFlags[] = {
    {"address", "Address to listen on (default: all of the machine's addresses).", "address"},
    {"port", "Port to listen on (default 16713).", "port"},
    {"players", "Players to wait for before the game starts, 0 to 7 (default 7).", "count"},
    {"years", "Years the game lasts, from 1901 (default 3).", "count"},
    {"pace", "Milliseconds between messages, 0 for as fast as possible (default 20).", "ms"},
    {"seed", "Seed of the game's outcome (default 1).", "number"},
    {"listen-delay", "Start listening only after this many milliseconds (default 500).", "ms"},
    {"no-map", "Send no MAP and the game to every client that joined, map accepted or not.", nullptr},
    {"start-delay", "Milliseconds from the last player joining to the first turn (default 100).", "ms"},
    {"never-listen", "Never listen; run until killed.", nullptr},
    {"never-start", "Seat the players but never start the game.", nullptr},
    {"flood-observer", "Once the observer is in, send it RMs without end and read nothing from it.", nullptr},
    {"refuse-observers", "Answer every OBS with REJ (OBS), as a server that takes no observers.", nullptr},
    {"stall-after", "Fall silent after this many turns (NOW messages).", "turns"},
    {"crash-after", "Exit abruptly (code 3, no summary) after this many turns.", "turns"},
    {"close-before-summary", "After the last turn close every connection without a summary.", nullptr},
    {"garbage", "Send well-framed nonsense between the good messages.", nullptr},
    {"desync-after", "After this many turns send a header that promises more bytes than come.", "turns"},
    {"fragment", "Send every message in several writes.", nullptr},
    {"coalesce", "Send several messages in one write.", nullptr},
    {"noise", "Interleave HLO, MAP, MIS, CCD and an EM with the reports.", nullptr},
    {"sco-every-turn", "Send SCO before every NOW instead of after each Fall.", nullptr},
    {"empty-groups", "Send powers without centres as empty SCO groups, not leave them out.", nullptr},
    {"linger", "After the summary keep running with the connections open.", nullptr},
    {"await-orders", "After each Spring and Fall wait for every seated player's SUB.", nullptr},
    {"exit-delay", "After the summary and the closing, wait this long before exiting.", "ms"},
    {"faults",
     "In this share of games (percent), drawn from --seed and the names seated: a stall, a crash, "
     "a close before the summary, garbage, fragments or lingering.",
     "percent"},
    {"verbose", "Report what happens on stderr.", nullptr},
};

// Returns true for an option that was not given and leaves *out alone, so the caller's default
// stands. A bad value is reported and gives false, also without touching *out.
bool readNumber(const QCommandLineParser &parser, const char *name, int low, int high, int *out)
{
    if (!parser.isSet(QString::fromLatin1(name)))
        return true;
    bool ok = false;
    const int value = parser.value(QString::fromLatin1(name)).toInt(&ok);
    // Both limits are allowed values. toInt also clears ok for an empty text and for a number too
    // large for int.
    if (!ok || value < low || value > high) {
        std::fprintf(stderr, "rokal-practice-server: --%s wants a number from %d to %d\n", name, low, high);
        return false;
    }
    *out = value;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Practice DAIDE server for Rokal's tests and demo."));
    parser.addHelpOption();
    for (const Flag &flag : kFlags) {
        QCommandLineOption option(QString::fromLatin1(flag.name), QString::fromLatin1(flag.help));
        if (flag.value)
            option.setValueName(QString::fromLatin1(flag.value));
        parser.addOption(option);
    }
    // On --help, an unknown option or a missing value this call prints its text and ends the
    // process, so the code below sees only options from the table.
    parser.process(app);

    ServerOptions options;
    if (parser.isSet(QStringLiteral("address"))) {
        // setAddress parses numeric addresses and looks up no host names, so localhost is refused
        // here.
        if (!options.address.setAddress(parser.value(QStringLiteral("address")))) {
            std::fprintf(stderr, "rokal-practice-server: --address wants an IP address\n");
            return 2;
        }
    }
    // readNumber writes through an int pointer, so port and seed pass through int locals that
    // start from the defaults and are converted back after the range checks.
    int port = options.port;
    int seed = int(options.game.seed);
    // The chain stops at the first bad number, so one error is printed per run. desync-after
    // starts at 1 because the planner compares it after counting a turn and 0 would never match,
    // while 0 for stall-after or crash-after acts before the first planned write.
    const bool numbersOk = readNumber(parser, "port", 0, 65535, &port) &&
                           readNumber(parser, "players", 0, 7, &options.players) &&
                           readNumber(parser, "years", 1, 100, &options.game.years) &&
                           readNumber(parser, "pace", 0, 60000, &options.paceMs) &&
                           readNumber(parser, "seed", 0, 1 << 30, &seed) &&
                           readNumber(parser, "listen-delay", 0, 600000, &options.listenDelayMs) &&
                           readNumber(parser, "start-delay", 0, 600000, &options.startDelayMs) &&
                           readNumber(parser, "stall-after", 0, 100000, &options.stallAfter) &&
                           readNumber(parser, "crash-after", 0, 100000, &options.crashAfter) &&
                           readNumber(parser, "desync-after", 1, 100000, &options.game.desyncAfter) &&
                           readNumber(parser, "exit-delay", 0, 600000, &options.exitDelayMs) &&
                           readNumber(parser, "faults", 0, 100, &options.faultPercent);
    if (!numbersOk)
        return 2;
    // The range check above makes this conversion lossless. Port 0 lets the system choose a free
    // port, which the listening note reports with --verbose.
    options.port = quint16(port);
    options.game.seed = quint32(seed);
    // The only switch that is stored inverted.
    options.requireMap = !parser.isSet(QStringLiteral("no-map"));
    options.neverListen = parser.isSet(QStringLiteral("never-listen"));
    options.neverStart = parser.isSet(QStringLiteral("never-start"));
    options.floodObserver = parser.isSet(QStringLiteral("flood-observer"));
    options.refuseObservers = parser.isSet(QStringLiteral("refuse-observers"));
    options.closeBeforeSummary = parser.isSet(QStringLiteral("close-before-summary"));
    options.game.garbage = parser.isSet(QStringLiteral("garbage"));
    options.fragment = parser.isSet(QStringLiteral("fragment"));
    options.coalesce = parser.isSet(QStringLiteral("coalesce"));
    options.game.noise = parser.isSet(QStringLiteral("noise"));
    options.game.scoEveryTurn = parser.isSet(QStringLiteral("sco-every-turn"));
    options.game.emptyGroups = parser.isSet(QStringLiteral("empty-groups"));
    options.linger = parser.isSet(QStringLiteral("linger"));
    options.awaitOrders = parser.isSet(QStringLiteral("await-orders"));
    options.verbose = parser.isSet(QStringLiteral("verbose"));

    // The server works on its own copy of the options, so they must be complete here.
    PracticeServer server(options);
    // This may do no more than set a timer; listening, the game and the closing run from the event
    // loop in exec, whose result is 0 after a finished game and 1 when listening failed.
    server.start();
    return app.exec();
}
