// Plays one long tournament of quick practice games through rokal-cli, one game at a time, and
// prints rokal-cli's resident memory after the first games and after the last: a night of ten
// thousand games should end with the memory it had after a hundred.
#include "figures.h"
#include "options.h"
#include "ownprocess.h"
#include "tournamentrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int defaultFirstGames = 100;
constexpr int defaultGames = 10000;
// The limit is on the whole growth between the two readings, whatever the number of games: with
// the defaults, 1024 KiB over 9900 games is about 106 bytes a game.
constexpr double growthGoalKiB = 1024;
// Generous for games that take a tenth of a second; it only keeps a stuck run from hanging.
constexpr qint64 allowanceMsPerGame = 5000;
constexpr int waitMs = 10000;

// The practice programs as fast as they go: no listen delay, no start delay, no pace, one year.
void writeSettings(const QString &path, const PracticeTools &tools, quint16 port)
{
    // The settings reach the disk when ini is destroyed at the end of this function, so the file
    // is complete before play starts rokal-cli.
    QSettings ini(path, QSettings::IniFormat);
    // arg works on the literal alone, not on the joined command, so a percent sign in the
    // program's path is left as it is.
    ini.setValue(QStringLiteral("server/sComm"),
                 quotedPath(tools.server) +
                     QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1 "
                                    "--listen-delay 0 --start-delay 0")
                         .arg(port));
    ini.setValue(QStringLiteral("timeouts/lGSTO"), QStringLiteral("10"));
    ini.setValue(QStringLiteral("timeouts/lTurnTO"), QStringLiteral("10"));
    ini.setValue(QStringLiteral("timeouts/lEOGTO"), QStringLiteral("5"));
    ini.setValue(QStringLiteral("config/iNumBots"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("bot1/sBotName"), QStringLiteral("Bench"));
    ini.setValue(QStringLiteral("bot1/sBotComm"),
                 quotedPath(tools.bot) + QStringLiteral(" --port %1 --name Bench --version 1.0").arg(port));
}

// The count goes into the only round, so it is also the length of the tournament. A failed write
// gives -1 and so false; file closes on return, which flushes the plan for rokal-cli.
bool writePlan(const QString &path, quint16 port, int games)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(
               QStringLiteral("[tournament]\nname = Memory\naddress = 127.0.0.1\nport = %1\nrounds = 1\n"
                              "checkBots = no\n[round1]\ngames = %2\n")
                   .arg(port)
                   .arg(games)
                   .toUtf8()) > 0;
}

struct MemoryFigures
{
    qint64 afterFirstKiB = 0;
    qint64 afterAllKiB = 0;
    // Both wall times count from the moment follow begins, when rokal-cli has already started.
    qint64 firstWallNs = 0;
    qint64 allWallNs = 0;
};

// Follows rokal-cli's lines until the game numbered `last` has ended, reading its memory as the
// game numbered `first` and the last one end.
std::optional<MemoryFigures> follow(QProcess &cli, int first, int last, QString *error)
{
    // "[12/40] 25 Dec 2026 21:00:00 UTC - Ending Round 1 Game 12 of 40 Try 1"
    static const QRegularExpression ending(QStringLiteral("^\\[(\\d+)/\\d+\\] .* - Ending Round "));
    MemoryFigures figures;
    QElapsedTimer clock;
    clock.start();
    // The product is 64-bit because the allowance is a qint64; an int would overflow above 429496
    // games. With 10000 games it gives 50000000 ms, nearly 14 hours.
    const QDeadlineTimer deadline(allowanceMsPerGame * last);
    int ended = 0;
    while (ended < last) {
        if (!cli.canReadLine() && !cli.waitForReadyRead(waitMs)) {
            // A silence of waitMs alone does not end the run: the loop waits again while rokal-cli
            // is running and the deadline, looked at only here, has not passed.
            if (cli.state() != QProcess::Running || deadline.hasExpired()) {
                *error = QStringLiteral("rokal-cli stopped after %1 of %2 games: %3")
                             .arg(ended)
                             .arg(last)
                             .arg(QString::fromLocal8Bit(cli.readAllStandardError()).trimmed());
                return std::nullopt;
            }
            continue;
        }
        const QRegularExpressionMatch match = ending.match(QString::fromUtf8(cli.readLine()));
        if (!match.hasMatch())
            continue;
        // The number comes from the line, not from counting lines, so a game reported twice does
        // not move the count on: "[12/40]" gives 12 both times.
        ended = match.captured(1).toInt();
        // Needs first below last, which main ensures: were they equal, the one reading would go to
        // the first figures and the last ones would stay 0.
        if (ended != first && ended != last)
            continue;
        // Read as soon as the line arrives, since a process that has ended has no VmRSS line left.
        const std::optional<qint64> resident = residentKiB(cli.processId());
        if (!resident) {
            *error = QStringLiteral("/proc does not tell rokal-cli's memory");
            return std::nullopt;
        }
        (ended == first ? figures.afterFirstKiB : figures.afterAllKiB) = *resident;
        (ended == first ? figures.firstWallNs : figures.allWallNs) = clock.nsecsElapsed();
    }
    return figures;
}

// Prepares a temporary folder, runs rokal-cli in it and leaves the readings to follow. The
// settings, plan, home and records all lie in that folder, which is removed when work is destroyed
// on return.
std::optional<MemoryFigures> play(const PracticeTools &tools, int first, int games, QString *error)
{
    QTemporaryDir work;
    const quint16 port = freeLoopbackPort();
    const QString settings = work.filePath(QStringLiteral("settings.ini"));
    const QString plan = work.filePath(QStringLiteral("plan.ini"));
    writeSettings(settings, tools, port);
    if (!work.isValid() || port == 0 || !writePlan(plan, port, games)) {
        *error = QStringLiteral("cannot write the settings and the plan into a temporary folder");
        return std::nullopt;
    }
    // Declared after work, so it is destroyed first and the folder outlives the process.
    QProcess cli;
    // Neither a window system nor the operator's own settings are reached.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), work.filePath(QStringLiteral("home")));
    // Set as well as HOME, since an inherited XDG_CONFIG_HOME would take precedence over the
    // .config folder under HOME.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("home/.config")));
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(work.path());
    cli.start(QStringLiteral(ROKAL_CLI_PATH),
              {QStringLiteral("--settings"), settings, QStringLiteral("--plan"), plan,
               QStringLiteral("--records"), work.filePath(QStringLiteral("records"))});
    if (!cli.waitForStarted(waitMs)) {
        *error = QStringLiteral("cannot start %1: %2").arg(QStringLiteral(ROKAL_CLI_PATH), cli.errorString());
        return std::nullopt;
    }
    const std::optional<MemoryFigures> figures = follow(cli, first, games, error);
    // A failed run is killed at once, a good one only if it has not exited within waitMs of its
    // last game. The readings are returned even then, and the wait after the kill reaps the
    // process.
    if (!figures || !cli.waitForFinished(waitMs)) {
        cli.kill();
        cli.waitForFinished(waitMs);
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a long tournament through rokal-cli and prints "
                                                    "its memory after the first games and the last."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("first"),
         QStringLiteral("Games after which memory is first read (default %1).").arg(defaultFirstGames),
         QStringLiteral("N"), QString::number(defaultFirstGames)});
    parser.addOption({QStringLiteral("games"),
                      QStringLiteral("Games of the whole tournament (default %1).").arg(defaultGames),
                      QStringLiteral("N"), QString::number(defaultGames)});
    parser.process(app);
    const std::optional<int> first = wholeOption(parser, QStringLiteral("first"), 1);
    const std::optional<int> games = wholeOption(parser, QStringLiteral("games"), 2);
    // Keeping games above first also keeps the division by their difference below from being by 0.
    // The defaults count too: --games 50 alone is refused, since first is then 100.
    if (!first || !games || *games <= *first) {
        std::fprintf(stderr, "rokal-bench-memory: --first takes 1 or more, --games more than --first\n");
        return 2;
    }
    QString error;
    const std::optional<PracticeTools> tools = findPracticeTools(&error);
    const std::optional<MemoryFigures> figures = tools ? play(*tools, *first, *games, &error) : std::nullopt;
    if (!figures) {
        std::fprintf(stderr, "rokal-bench-memory: %s\n", qPrintable(error));
        return 1;
    }
    // Negative when memory shrank, which meets the goal as well.
    const qint64 growth = figures->afterAllKiB - figures->afterFirstKiB;
    QTextStream out(stdout);
    out << "rokal-cli, one game at a time: practice games with no listen delay, no start delay, pace 0, 1 "
           "year\n";
    row(out, QStringLiteral("resident after %1 games KiB").arg(*first),
        QString::number(figures->afterFirstKiB),
        QStringLiteral("at %1 s").arg(fixed(static_cast<double>(figures->firstWallNs) / 1e9, 1)));
    row(out, QStringLiteral("resident after %1 games KiB").arg(*games), QString::number(figures->afterAllKiB),
        QStringLiteral("%1 the first reading; at %2 s")
            .arg(
                times(static_cast<double>(figures->afterAllKiB), static_cast<double>(figures->afterFirstKiB)),
                fixed(static_cast<double>(figures->allWallNs) / 1e9, 1)));
    // 512 KiB over the 9900 games of a default run would be 512 * 1024 / 9900, about 53 bytes a
    // game. A missed goal shows only in this row: the exit code stays 0.
    row(out, QStringLiteral("growth KiB"), QString::number(growth),
        QStringLiteral("%1 bytes a game; goal <= %2: %3")
            .arg(fixed(static_cast<double>(growth) * 1024 / (*games - *first), 0))
            .arg(growthGoalKiB)
            .arg(verdict(static_cast<double>(growth) <= growthGoalKiB)));
    return 0;
}
