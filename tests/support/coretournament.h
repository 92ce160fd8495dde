#pragma once

#include "runner/tournament/statusboard.h"
#include "runner/tournament/tournament.h"
#include "support/fakeview.h"
#include "support/practicetools.h"
#include "support/recordfiles.h"

#include <QTcpSocket>
#include <QTemporaryDir>

// A tournament on the core library alone: a fake view stands for the window, the set-up is its
// own, the folders go into a temporary program directory, and the practice programs it is given
// use a free loopback port.
class CoreTournament
{
public:
    CoreTournament()
    {
        view.port = QString::number(port);
        tournament.setProgramDirectory(dir.path());
    }

    // The Run button, with the view's set-up.
    void click() { tournament.cmdRunClick(view.tournamentSetup()); }
    QString folder() const { return tournament.outputFolder(); }
    QStringList log() const { return logTexts(folder()); }
    // problems.txt up to the closing account that ends every tournament: its summary line and,
    // for one stopped early, how to go on.
    QStringList problems() const { return problemsFile().mid(0, closingStart()); }
    QStringList closingAccount() const { return problemsFile().mid(closingStart()); }

    // The practice server on this port, one quick year with no pause between messages.
    QString serverCommand(const QString &options = {}) const
    {
        return quotedPath(practiceServerPath()) +
               QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1 --listen-delay 0 ")
                   .arg(port) +
               options;
    }
    QString botCommand(const QString &options = {}) const
    {
        return quotedPath(practiceBotPath()) + QStringLiteral(" --port %1 ").arg(port) + options;
    }

    QStringList problemsFile() const { return logTexts(folder(), QStringLiteral("problems.txt")); }
    qsizetype closingStart() const { return closingAccountStart(problemsFile()); }

    // Starts no process and no connection: the test hands each game its reports, and launches
    // counts the games started. Processes are stopped at once.
    void startNothing()
    {
        setup.lEOGTO = 0;
        useBot(QStringLiteral("Seamed"), QStringLiteral("bot"));
        tournament.setLaunchSeam([this] { ++launches; });
    }
    // Ends the game that runs now, as a summary that names only its turn does.
    void endGame() const { tournament.currentGame()->onSummary(kSummary); }

    // Makes the bot list one bot, under key "1".
    void useBot(const QString &name, const QString &commandLine)
    {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QStringLiteral("1"));
        bot->setOrdinal(1);
        bot->setName(name);
        bot->setComm(commandLine);
        setup.objBots = Bots();
        setup.objBots.Add(bot, bot->ID());
    }

    // A summary with the turn only: it ends the game and records nothing but its dump.
    static inline const QByteArray kSummary = QByteArray::fromHex("0200000a481e40004700076d4001");

    const quint16 port = freeLoopbackPort();
    int launches = 0;
    QTemporaryDir dir;
    Setup setup;
    FakeView view;
    QTcpSocket ws;
    Tournament tournament{setup, ws};
    StatusBoard board{tournament, view};
};
