// A Rokal that plays one round through its main window, offscreen, with the supply-centre
// ownership logged, and reports on stdout what a test needs to know to kill it in mid-game and
// look at what it leaves behind:
//
//     folder <path>             the tournament folder, once Run has made it
//     launched <pid> <pid> ...  a game's server and bots, once they are all started
//     ending <game>             a game's summary has been recorded and its wind-down begins
//     idle <status>             the tournament has ended, with this status ("Tournament Completed")
//
// rokal-tournament-child <program dir> <port> <games> <server command> <bot command>
#include "runner/tournament/tournament.h"
#include "support/windowfixture.h"
#include "ui/roundspage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

void report(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fputs(
            "usage: rokal-tournament-child <program dir> <port> <games> <server command> <bot command>\n",
            stderr);
        return 2;
    }
    WindowFixture fixture;
    frmRokal &window = *fixture.window;
    Tournament &tournament = window.tournament();
    Setup &setup = window.setup();
    tournament.setProgramDirectory(arguments.at(1));
    fixture.child<QLineEdit>("txtIP")->setText(QStringLiteral("127.0.0.1"));
    fixture.child<QLineEdit>("txtPort")->setText(arguments.at(2));
    setup.lGSTO = 30;
    setup.lTurnTO = 30;
    setup.lEOGTO = 1;
    setup.lNumGames[0] = arguments.at(3).toInt();
    setup.sServerComm = arguments.at(4);

    auto bot = std::make_shared<Bot>();
    bot->Initialize();
    bot->setID(QStringLiteral("1"));
    bot->setOrdinal(1);
    bot->setName(QStringLiteral("Child"));
    bot->setComm(arguments.at(5));
    setup.objBots = Bots();
    setup.objBots.Add(bot, bot->ID());
    window.roundsPage()->FillRoundsGrid();

    QObject::connect(&tournament, &Tournament::gameLaunched, [&tournament] {
        static bool first = true;
        if (std::exchange(first, false))
            report(QStringLiteral("folder ") + tournament.outputFolder());
        QStringList pids;
        for (const qint64 pid : tournament.processIds())
            if (pid > 0)
                pids << QString::number(pid);
        report(QStringLiteral("launched ") + pids.join(QLatin1Char(' ')));
    });
    QObject::connect(&tournament, &Tournament::gameEnding,
                     [&tournament] { report(QStringLiteral("ending %1").arg(tournament.game())); });

    fixture.child<QCheckBox>("chkCenters")->setChecked(true);
    // The window's own record of how the tournament ended, for a test that cannot read its files.
    QTimer watchEnd;
    QObject::connect(&watchEnd, &QTimer::timeout, [&] {
        if (tournament.running() || window.status(1) != QStringLiteral("Idle"))
            return;
        report(QStringLiteral("idle ") + window.status(2));
        watchEnd.stop();
    });
    QObject::connect(&tournament, &Tournament::gameLaunched, [&watchEnd] { watchEnd.start(50); });

    fixture.child<QLineEdit>("txtName")->setText(QStringLiteral("Killed"));
    fixture.child<QLineEdit>("txtRounds")->setText(QStringLiteral("1"));
    QMetaObject::invokeMethod(
        &window, [&fixture] { fixture.child<QPushButton>("cmdRun")->click(); }, Qt::QueuedConnection);
    return application.exec();
}
