#include "tournamentrun.h"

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
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

bool holdsTools(const QString &directory, PracticeTools *tools)
{
    const QString server = directory + QStringLiteral("/rokal-practice-server");
    const QString bot = directory + QStringLiteral("/rokal-practice-bot");
    if (!QFileInfo(server).isExecutable() || !QFileInfo(bot).isExecutable())
        return false;
    *tools = {server, bot};
    return true;
}

template <typename T> T *control(const frmRokal &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

// Generous for games that take a fraction of a second each; it only keeps a stuck run from
// hanging the benchmark.
constexpr qint64 allowanceMsPerGame = 20000;

// How often the benchmark looks whether the tournament is over. Rokal has no signal for the
// end of a tournament; a look costs microseconds, so this adds nothing measurable.
constexpr int lookIntervalMs = 10;

} // namespace

std::optional<PracticeTools> findPracticeTools(QString *error)
{
    PracticeTools tools;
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
    QTemporaryDir settingsDir;
    QTemporaryDir workDir;
    if (!settingsDir.isValid() || !workDir.isValid()) {
        *error = QStringLiteral("cannot make a temporary folder");
        return std::nullopt;
    }
    // The benchmark must never read or change the operator's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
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

    TournamentFigures figures;
    QElapsedTimer sinceSummary;
    QElapsedTimer sinceServer;
    QElapsedTimer sinceLaunch;
    QObject::connect(&tournament, &Tournament::serverStarted, &window, [&] {
        if (sinceSummary.isValid())
            figures.summaryToNextServerNs.append(sinceSummary.nsecsElapsed());
        sinceSummary.invalidate();
        sinceServer.start();
    });
    QObject::connect(&tournament, &Tournament::gameLaunched, &window, [&] {
        ++figures.launches;
        if (sinceServer.isValid())
            figures.launchNs.append(sinceServer.nsecsElapsed());
        sinceLaunch.start();
    });
    QObject::connect(&tournament, &Tournament::gameEnding, &window, [&] {
        ++figures.games;
        if (sinceLaunch.isValid())
            figures.playNs.append(sinceLaunch.nsecsElapsed());
        sinceSummary.start();
    });

    QEventLoop loop;
    QTimer look;
    look.setInterval(lookIntervalMs);
    const QDeadlineTimer deadline(allowanceMsPerGame * plan.games);
    bool timedOut = false;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (deadline.hasExpired()) {
            timedOut = true;
            loop.quit();
        } else if (!tournament.running()) {
            loop.quit();
        }
    });

    if (plan.beforeRun)
        plan.beforeRun(tournament);
    const qint64 processorBefore = ownProcessorNs();
    QElapsedTimer wall;
    wall.start();
    run->click();
    if (tournament.running()) {
        look.start();
        loop.exec();
    }
    figures.wallNs = wall.nsecsElapsed();
    figures.processorNs = ownProcessorNs() - processorBefore;
    figures.outcome = window.status(2);
    if (!timedOut && plan.afterRun)
        plan.afterRun(tournament);
    if (timedOut) {
        tournament.abandon();
        *error = QStringLiteral("the tournament had not ended after %1 s (%2 of %3 games played)")
                     .arg(allowanceMsPerGame * plan.games / 1000)
                     .arg(figures.games)
                     .arg(plan.games);
        return std::nullopt;
    }
    return figures;
}

QString quotedPath(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}
