// rokal-practice-bot: a DAIDE client that joins a game and waits for its end.
#include "practicebot.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr unsigned kOrphanSeconds = 600;

volatile std::sig_atomic_t g_verbose = 0;

// Ignores the request to stop, but says so when asked to be verbose, so that a watcher can
// tell a refused SIGTERM from one that has not arrived yet.
extern "C" void refuseTerm(int)
{
    static const char said[] = "rokal-practice-bot: ignoring SIGTERM\n";
    if (g_verbose) [[maybe_unused]]
        const ssize_t written = ::write(STDERR_FILENO, said, sizeof said - 1);
}

// How a helper the bot leaves behind gets away.
enum class Escape
{
    // It stays in the bot's process group, so whoever stops the group stops it too.
    None,
    // It starts a session of its own, as a daemon does, out of the group's reach.
    Session,
    // A session of its own, and a second fork: the helper's parent is gone at once, and the
    // helper is an orphan from its first moment.
    DoubleFork,
    // A session of its own, and then a fork every 20 milliseconds, each parent exiting: the
    // helper never keeps one process id for long.
    ForkLoop,
};

void sleepOut()
{
    for (unsigned left = kOrphanSeconds; left > 0;)
        left = ::sleep(left);
    ::_exit(0);
}

[[noreturn]] void hopForever()
{
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (timespec now = start; now.tv_sec - start.tv_sec < kOrphanSeconds;) {
        const timespec pause{0, 20000000};
        ::nanosleep(&pause, nullptr);
        if (::fork() != 0)
            ::_exit(0);
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    }
    ::_exit(0);
}

// Some real bots leave a helper behind when they exit; this child is that helper.
void leaveOrphan(Escape escape)
{
    const pid_t child = ::fork();
    if (child != 0)
        return;
    if (escape != Escape::None)
        ::setsid();
    if (escape == Escape::ForkLoop)
        hopForever();
    if (escape == Escape::DoubleFork && ::fork() != 0)
        ::_exit(0);
    sleepOut();
}

QString text(const QCommandLineParser &parser, const char *name)
{
    return parser.value(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Practice DAIDE bot for Rokal's tests and demo."));
    parser.addHelpOption();
    BotOptions options;
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Server host (default 127.0.0.1)."), QStringLiteral("host")},
        {QStringLiteral("port"), QStringLiteral("Server port (default 16713)."), QStringLiteral("port")},
        {QStringLiteral("name"), QStringLiteral("Name sent in NME (default PracticeBot)."),
         QStringLiteral("text")},
        {QStringLiteral("version"), QStringLiteral("Version sent in NME (default 1.0)."),
         QStringLiteral("text")},
        {QStringLiteral("connect-timeout"),
         QStringLiteral("Milliseconds to keep retrying the connection (default 5000)."),
         QStringLiteral("ms")},
        {QStringLiteral("give-up"),
         QStringLiteral("Try the connection once and exit with 1 when it is refused.")},
        {QStringLiteral("linger"), QStringLiteral("Keep running after the server closes the connection.")},
        {QStringLiteral("spin"), QStringLiteral("Use a whole processor while running.")},
        {QStringLiteral("crash-after-join"), QStringLiteral("Abort as soon as the server accepts the name.")},
        {QStringLiteral("ignore-term"), QStringLiteral("Ignore SIGTERM.")},
        {QStringLiteral("orphan-child"), QStringLiteral("Start a child process that outlives the bot.")},
        {QStringLiteral("setsid-child"),
         QStringLiteral("Start a child process that outlives the bot in a session of its own.")},
        {QStringLiteral("double-fork-child"),
         QStringLiteral("Start a child process in a session of its own whose parent exits at once.")},
        {QStringLiteral("fork-loop-child"),
         QStringLiteral("Start a child process in a session of its own that forks and exits for ever.")},
        {QStringLiteral("exit-at-once"), QStringLiteral("Exit with 0 straight away.")},
        {QStringLiteral("never-connect"), QStringLiteral("Run without ever connecting.")},
        {QStringLiteral("order-turns"),
         QStringLiteral("Send orders for this many turns only, then none (default: every turn)."),
         QStringLiteral("turns")},
        {QStringLiteral("exit-on-turn"), QStringLiteral("Exit with 1 when this turn (NOW) comes."),
         QStringLiteral("turn")},
        {QStringLiteral("connect-twice"),
         QStringLiteral("Close the first connection once the representation has come, and connect again.")},
        {QStringLiteral("nameless"), QStringLiteral("Never send a name.")},
        {QStringLiteral("verbose"), QStringLiteral("Report what happens on stderr.")},
    });
    parser.process(app);

    if (parser.isSet(QStringLiteral("host")))
        options.host = text(parser, "host");
    if (parser.isSet(QStringLiteral("port"))) {
        bool ok = false;
        const uint port = text(parser, "port").toUInt(&ok);
        if (!ok || port > 65535) {
            std::fprintf(stderr, "rokal-practice-bot: --port wants a number from 0 to 65535\n");
            return 2;
        }
        options.port = quint16(port);
    }
    if (parser.isSet(QStringLiteral("connect-timeout"))) {
        bool ok = false;
        options.connectTimeoutMs = text(parser, "connect-timeout").toInt(&ok);
        if (!ok || options.connectTimeoutMs < 0) {
            std::fprintf(stderr, "rokal-practice-bot: --connect-timeout wants a number of milliseconds\n");
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("name")))
        options.name = text(parser, "name").toLatin1();
    if (parser.isSet(QStringLiteral("version")))
        options.version = text(parser, "version").toLatin1();
    for (const auto &[name, field] :
         {std::pair{"order-turns", &options.orderTurns}, std::pair{"exit-on-turn", &options.exitOnTurn}}) {
        if (!parser.isSet(QString::fromLatin1(name)))
            continue;
        bool ok = false;
        *field = parser.value(QString::fromLatin1(name)).toInt(&ok);
        if (!ok || *field < 0) {
            std::fprintf(stderr, "rokal-practice-bot: --%s wants a number of turns\n", name);
            return 2;
        }
    }
    options.connectTwice = parser.isSet(QStringLiteral("connect-twice"));
    options.nameless = parser.isSet(QStringLiteral("nameless"));
    options.giveUp = parser.isSet(QStringLiteral("give-up"));
    options.linger = parser.isSet(QStringLiteral("linger"));
    options.spin = parser.isSet(QStringLiteral("spin"));
    options.crashAfterJoin = parser.isSet(QStringLiteral("crash-after-join"));
    options.verbose = parser.isSet(QStringLiteral("verbose"));

    g_verbose = options.verbose ? 1 : 0;
    if (parser.isSet(QStringLiteral("ignore-term")))
        std::signal(SIGTERM, refuseTerm);
    if (parser.isSet(QStringLiteral("orphan-child")))
        leaveOrphan(Escape::None);
    if (parser.isSet(QStringLiteral("setsid-child")))
        leaveOrphan(Escape::Session);
    if (parser.isSet(QStringLiteral("double-fork-child")))
        leaveOrphan(Escape::DoubleFork);
    if (parser.isSet(QStringLiteral("fork-loop-child")))
        leaveOrphan(Escape::ForkLoop);
    // After the fork, so that a bot can leave its child behind and be gone at once.
    if (parser.isSet(QStringLiteral("exit-at-once")))
        return 0;

    options.neverConnect = parser.isSet(QStringLiteral("never-connect"));
    PracticeBot bot(options);
    bot.start();
    return app.exec();
}
