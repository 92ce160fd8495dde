/*
 * Finds the practice server and bot, then plays one round of games through a real main window and
 * times it. playTournament fills the window's set-up and boxes, clicks Run and waits in a local
 * event loop while the tournament's signals stamp server starts, launches and summaries. Those
 * stamps share one clock, so the differences between them become the per-game figures. Processor
 * and wall times are read just before the click and again once the loop ends. The settings path
 * has to be redirected before the store and window are made.
 */
#include "tournamentrun.h"

#include "arrivalclock.h"
#include "figures.h"
#include "model/settingsstore.h"
#include "runner/tournament/tournament.h"
#include "ui/frmrokal.h"
#include "ui/roundspage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Fills *tools only when both programs are there and executable, so a folder holding just one of
// them leaves it untouched.
bool holdsTools(const QString &directory, PracticeTools *tools)
{
    const QString server = directory + QStringLiteral("/rokal-practice-server");
    const QString bot = directory + QStringLiteral("/rokal-practice-bot");
    if (!QFileInfo(server).isExecutable() || !QFileInfo(bot).isExecutable())
        return false;
    *tools = {server, bot};
    return true;
}

// Null when no descendant has both this object name and the type T, so callers must check before
// use.
template <typename T> T *control(const frmRokal &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

// Generous for games that take a fraction of a second each; it only keeps a stuck run from
// hanging the benchmark.
constexpr qint64 allowanceMsPerGame = 20000;

// The socket the window's tournament observes its one-at-a-time games on.
const QTcpSocket *observerSocket(const frmRokal &window)
{
    // The empty name matches any socket, and the direct-children option keeps out sockets that
    // belong to objects deeper in the window.
    return window.findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

std::optional<PracticeTools> findPracticeTools(QString *error)
{
    PracticeTools tools;
    // The second folder is tried only when the first lacks either program, so server and bot come
    // from the same folder.
    if (holdsTools(QCoreApplication::applicationDirPath(), &tools) ||
        holdsTools(QStringLiteral(ROKAL_TOOLS_DIR), &tools))
        return tools;
    *error = QStringLiteral("rokal-practice-server and rokal-practice-bot were found neither next to "
                            "the benchmark nor in %1")
                 .arg(QStringLiteral(ROKAL_TOOLS_DIR));
    return std::nullopt;
}

std::optional<TournamentFigures> playTournament(const TournamentPlan &plan, QString *error)
{
    // Declared before the window, so destroyed after it: the folders outlast whatever the window
    // still does while closing, on early returns too.
    QTemporaryDir settingsDir;
    QTemporaryDir workDir;
    if (!settingsDir.isValid() || !workDir.isValid()) {
        *error = QStringLiteral("cannot make a temporary folder");
        return std::nullopt;
    }
    // The benchmark must never read or change the operator's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // Zero in the plan asks for a free port; zero after this line means that none was found.
    const quint16 port = plan.port != 0 ? plan.port : freeLoopbackPort();
    if (port == 0) {
        *error = QStringLiteral("no free port on 127.0.0.1");
        return std::nullopt;
    }

    IniSettingsStore store;
    frmRokal window(store);
    window.show();
    Tournament &tournament = window.tournament();
    tournament.setProgramDirectory(workDir.path());

    Setup &setup = window.setup();
    const QString serverProgram = plan.serverProgram.isEmpty() ? plan.tools.server : plan.serverProgram;
    // A whole command from the plan is used as it stands, so it must itself name the port the
    // observer connects to. Otherwise the arguments are filled into the literal alone and the
    // options go in last, so a percent sign in the path or the options is not taken for a
    // placeholder.
    setup.sServerComm =
        !plan.serverCommand.isEmpty()
            ? plan.serverCommand
            : quotedPath(serverProgram) +
                  QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1 --start-delay %2 %3")
                      .arg(port)
                      .arg(plan.startDelayMs)
                      .arg(plan.serverOptions);
    setup.sServerDir.clear();
    setup.lGSTO = plan.gameStartTimeout;
    setup.lTurnTO = plan.turnTimeout;
    setup.lEOGTO = plan.endOfGameTimeout;
    setup.objBots = Bots();
    auto bot = std::make_shared<Bot>();
    bot->Initialize();
    bot->setID(QStringLiteral("1"));
    bot->setOrdinal(1);
    bot->setName(QStringLiteral("Bench"));
    bot->setComm(
        !plan.botCommand.isEmpty()
            ? plan.botCommand
            : quotedPath(plan.tools.bot) +
                  QStringLiteral(" --port %1 --name Bench --version 1.0 %2").arg(port).arg(plan.botOptions));
    setup.objBots.Add(bot, bot->ID());
    setup.lNumGames = Setup::filledGames();
    // Only the first round's count matters, as the rounds box is set to 1 below.
    setup.lNumGames[0] = plan.games;
    window.roundsPage()->FillRoundsGrid();

    auto *name = control<QLineEdit>(window, "txtName");
    auto *address = control<QLineEdit>(window, "txtIP");
    auto *portBox = control<QLineEdit>(window, "txtPort");
    auto *rounds = control<QLineEdit>(window, "txtRounds");
    auto *run = control<QPushButton>(window, "cmdRun");
    auto *centres = control<QCheckBox>(window, "chkCenters");
    auto *atOnce = control<QLineEdit>(window, "txtGamesAtOnce");
    if (!name || !address || !portBox || !rounds || !run || !centres || !atOnce) {
        *error = QStringLiteral("the main window lacks one of its controls");
        return std::nullopt;
    }
    name->setText(QStringLiteral("Bench"));
    address->setText(QStringLiteral("127.0.0.1"));
    portBox->setText(QString::number(port));
    rounds->setText(QStringLiteral("1"));
    centres->setChecked(plan.logCentres);
    atOnce->setText(QString::number(plan.gamesAtOnce));

    const QTcpSocket *socket = observerSocket(window);
    if (!socket) {
        *error = QStringLiteral("the main window has no observer socket");
        return std::nullopt;
    }
    QElapsedTimer base;
    base.start();
    // Given the same base as the handlers below, so its arrival times can be subtracted from
    // theirs.
    const ArrivalClock arrivals(*socket, base);
    // The summary's arrival is known for the games on the window's own socket, which are all the
    // games when they are played one at a time.
    const bool oneAtATime = plan.gamesAtOnce == 1;
    TournamentFigures figures;
    qint64 summaryAt = -1;
    qint64 serverAt = -1;
    qint64 launchedAt = -1;
    QObject::connect(&tournament, &Tournament::serverStarted, &window, [&] {
        const qint64 now = base.nsecsElapsed();
        // With a summary at 5,000,000 ns and the next server at 7,000,000 ns, 2,000,000 is added.
        // The first server has no summary before it and adds nothing.
        if (summaryAt >= 0)
            figures.summaryToNextServerNs.append(now - summaryAt);
        // Used once: a server started again after a time-out must not be measured from the same
        // summary.
        summaryAt = -1;
        serverAt = now;
    });
    QObject::connect(&tournament, &Tournament::gameLaunched, &window, [&] {
        ++figures.launches;
        // A retry overwrites this, so play time runs from the launch of the try that ended, not
        // from one that timed out.
        launchedAt = base.nsecsElapsed();
        if (serverAt >= 0)
            figures.launchNs.append(launchedAt - serverAt);
    });
    QObject::connect(&tournament, &Tournament::gameEnding, &window, [&] {
        ++figures.games;
        // With several games at once the window's socket does not see every summary, so summaryAt
        // stays -1 and the figures built on it stay empty.
        if (!oneAtATime)
            return;
        summaryAt = arrivals.lastArrivalNs();
        figures.summaryHandlingNs.append(base.nsecsElapsed() - summaryAt);
        if (launchedAt >= 0)
            figures.playNs.append(summaryAt - launchedAt);
    });

    QEventLoop loop;
    QObject::connect(&tournament, &Tournament::finished, &loop, &QEventLoop::quit);
    QObject::connect(&tournament, &Tournament::refused, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // The default for 60 games is 60 * 20000 = 1,200,000 ms, or 20 minutes.
    const qint64 allowanceMs = plan.allowanceMs > 0 ? plan.allowanceMs : allowanceMsPerGame * plan.games;

    if (plan.beforeRun)
        plan.beforeRun(tournament);
    // The starting values are taken after beforeRun, so its work is not charged to the tournament.
    const qint64 processorBefore = ownProcessorNs();
    const qint64 guardBefore = guardProcessorNs();
    const qint64 mainThreadBefore = mainThreadProcessorNs();
    const qint64 peersBefore = reapedChildrenProcessorNs();
    const MachineTimes machineBefore = machineTimes();
    QElapsedTimer wall;
    wall.start();
    run->click();
    // A tournament that is already over or was refused during the click has sent its signal by
    // now. A quit before exec is lost, so entering the loop then would wait out the whole
    // deadline.
    if (tournament.running()) {
        deadline.start(static_cast<int>(allowanceMs));
        loop.exec();
    }
    // Read before afterRun, so that the callback's work stays out of the figures and cannot change
    // the status text kept as the outcome.
    figures.wallNs = wall.nsecsElapsed();
    figures.processorNs = ownProcessorNs() - processorBefore;
    figures.guardNs = guardProcessorNs() - guardBefore;
    figures.mainThreadNs = mainThreadProcessorNs() - mainThreadBefore;
    figures.peersNs = reapedChildrenProcessorNs() - peersBefore;
    figures.machineIdle = idleShare(machineBefore, machineTimes());
    figures.outcome = window.status(2);
    if (!timedOut && plan.afterRun)
        plan.afterRun(tournament);
    if (timedOut) {
        // The games are still going at this point, so the tournament is told to give up before the
        // window and folders go.
        tournament.abandon();
        *error = QStringLiteral("the tournament had not ended after %1 s (%2 of %3 games played)")
                     .arg(allowanceMs / 1000)
                     .arg(figures.games)
                     .arg(plan.games);
        return std::nullopt;
    }
    return figures;
}

QString quotedPath(const QString &path)
{
    // The path /opt/my tools/bot becomes "/opt/my tools/bot". Only the program is quoted; the
    // options after it must still split at blanks.
    return QLatin1Char('"') + path + QLatin1Char('"');
}
