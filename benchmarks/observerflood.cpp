// Floods Rokal's observer with turn reports, and then with centre reports while "Log Center
// Ownership" is ticked, each through whole games in the main window, and prints the rates beside
// the floor: a plain reader that only cuts the same bytes, sent the same way, into messages.
#include "figures.h"
#include "floods.h"
#include "floodserver.h"
#include "options.h"
#include "tournamentrun.h"

#include "daide/receivebuffer.h"
#include "runner/tournament/tournament.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int defaultMegabytes = 16;
constexpr int defaultGames = 3;
constexpr int waitMs = 10000;
constexpr double megabyte = 1e6;

// The time a plain reader takes to frame one flood, from the go to its last message.
std::optional<qint64> framingFloorNs(FloodServer &server, qsizetype bytes, QString *error)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    if (!socket.waitForConnected(waitMs)) {
        *error = QStringLiteral("the plain reader cannot connect: ") + socket.errorString();
        return std::nullopt;
    }
    ReceiveBuffer buffer;
    qsizetype framed = 0;
    QElapsedTimer clock;
    clock.start();
    server.release();
    while (framed < bytes) {
        if (socket.bytesAvailable() <= 0 && !socket.waitForReadyRead(waitMs)) {
            *error = QStringLiteral("the flood stopped after %1 of %2 bytes").arg(framed).arg(bytes);
            return std::nullopt;
        }
        buffer.append(socket.readAll());
        while (const std::optional<QByteArray> message = buffer.takeMessage())
            framed += message->size();
    }
    const qint64 elapsed = clock.nsecsElapsed();
    socket.abort();
    return elapsed;
}

// The median time from each game's launch to the handling of its summary, the flood coming as
// the launch is done. The flood server plays the server; the processes in the server's and the
// bots' places only sleep.
std::optional<qint64> tournamentFloodNs(FloodServer &server, bool logCentres, int games, QString *error)
{
    TournamentPlan plan;
    plan.games = games;
    // They run until the wind-down stops them: a server or a bot that had gone would end the game
    // before the flood is read.
    plan.serverCommand = QStringLiteral("/bin/sleep 3600");
    plan.botCommand = plan.serverCommand;
    plan.port = server.port();
    plan.logCentres = logCentres;
    plan.endOfGameTimeout = 0;
    plan.beforeRun = [&server](Tournament &tournament) {
        QObject::connect(&tournament, &Tournament::gameLaunched, &tournament,
                         [&server] { server.release(); });
    };
    const std::optional<TournamentFigures> played = playTournament(plan, error);
    if (!played)
        return std::nullopt;
    if (played->outcome != QStringLiteral("Tournament Completed") || played->launches != games) {
        *error = QStringLiteral("the tournament ended with \"%1\" after %2 launches for %3 games")
                     .arg(played->outcome)
                     .arg(played->launches)
                     .arg(games);
        return std::nullopt;
    }
    // To the summary handled: its bytes come with the flood's last.
    QList<qint64> untilHandled;
    for (qsizetype i = 0; i < played->playNs.size() && i < played->summaryHandlingNs.size(); ++i)
        untilHandled.append(played->playNs.at(i) + played->summaryHandlingNs.at(i));
    return median(untilHandled);
}

struct FloodFigures
{
    qint64 floorNs = 0;
    qint64 rokalNs = 0;
};

std::optional<FloodFigures> measure(FloodServer &server, const QByteArray &bytes, bool logCentres, int games,
                                    QString *error)
{
    const QByteArray greeting = representation();
    server.setStream(greeting, bytes);
    FloodFigures figures;
    QList<qint64> floors;
    for (int i = 0; i < games; ++i) {
        const std::optional<qint64> floor = framingFloorNs(server, greeting.size() + bytes.size(), error);
        if (!floor)
            return std::nullopt;
        floors.append(*floor);
    }
    figures.floorNs = median(floors);
    const std::optional<qint64> rokal = tournamentFloodNs(server, logCentres, games, error);
    if (!rokal)
        return std::nullopt;
    figures.rokalNs = *rokal;
    return figures;
}

QString rate(qsizetype bytes, qint64 nanoseconds)
{
    return QString::number(static_cast<double>(bytes) / megabyte / (static_cast<double>(nanoseconds) / 1e9),
                           'f', 1);
}

void print(QTextStream &out, const QString &title, const QByteArray &report, const QByteArray &bytes,
           const FloodFigures &figures)
{
    const qsizetype reports = bytes.size() / report.size();
    const double perReportUs = static_cast<double>(figures.rokalNs) / 1e3 / static_cast<double>(reports);
    out << title << ": " << reports << " reports of " << report.size() << " bytes\n";
    out << "  " << QStringLiteral("framing floor MB/s").leftJustified(30)
        << rate(bytes.size(), figures.floorNs).rightJustified(10) << '\n';
    out << "  " << QStringLiteral("Rokal MB/s").leftJustified(30)
        << rate(bytes.size(), figures.rokalNs).rightJustified(10) << "   "
        << QString::number(perReportUs, 'f', 2) << " us per report, "
        << QString::number(static_cast<double>(figures.rokalNs) / static_cast<double>(figures.floorNs), 'f',
                           1)
        << "x the floor's time\n";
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
        "Floods the observer with turn and centre reports and prints the rates it reads them at."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("megabytes"),
                      QStringLiteral("Size of each flood in MB (default %1).").arg(defaultMegabytes),
                      QStringLiteral("M"), QString::number(defaultMegabytes)});
    parser.addOption(
        {QStringLiteral("games"),
         QStringLiteral("Floods of each kind, the median counted (default %1).").arg(defaultGames),
         QStringLiteral("N"), QString::number(defaultGames)});
    parser.process(app);
    const std::optional<int> megabytes = wholeOption(parser, QStringLiteral("megabytes"), 1);
    const std::optional<int> games = wholeOption(parser, QStringLiteral("games"), 1);
    if (!megabytes || !games) {
        std::fprintf(stderr, "rokal-bench-observer: --megabytes and --games take 1 or more\n");
        return 2;
    }

    QString error;
    FloodServer server;
    if (!server.start(&error)) {
        std::fprintf(stderr, "rokal-bench-observer: %s\n", qPrintable(error));
        return 1;
    }
    const auto size = static_cast<qsizetype>(*megabytes * megabyte);
    const QByteArray turns = flood(turnReport(), size);
    const QByteArray centres = flood(centreReport(), size);
    const std::optional<FloodFigures> turnFigures = measure(server, turns, false, *games, &error);
    const std::optional<FloodFigures> centreFigures =
        turnFigures ? measure(server, centres, true, *games, &error) : std::nullopt;
    if (!centreFigures) {
        std::fprintf(stderr, "rokal-bench-observer: %s\n", qPrintable(error));
        return 1;
    }

    QTextStream out(stdout);
    out << "Observer floods over 127.0.0.1, median of " << *games << " games each\n";
    print(out, QStringLiteral("NOW flood"), turnReport(), turns, *turnFigures);
    print(out, QStringLiteral("SCO flood, Log Center Ownership ticked"), centreReport(), centres,
          *centreFigures);
    return 0;
}
