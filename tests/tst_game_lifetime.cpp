// Every finished try is freed while the tournament goes on, in the core as rokal-cli runs it:
// a long tournament must not grow with its games.
#include "runner/game/game.h"
#include "support/coretournament.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <algorithm>

class TestGameLifetime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finished_games_are_freed_as_the_tournament_goes_on()
    {
        constexpr int kGames = 50;
        CoreTournament core;
        core.setup.sServerComm = core.serverCommand();
        core.useBot(QStringLiteral("Practice"), core.botCommand());
        core.setup.lEOGTO = 0;
        core.setup.lNumGames[0] = kGames;
        qsizetype most = 0;
        int launched = 0;
        QObject::connect(&core.tournament, &Tournament::gameLaunched, [&] {
            ++launched;
            most = std::max(most, core.tournament.findChildren<Game *>().size());
        });
        // A plain event loop, as rokal-cli's: the test's own waits would deliver deferred deletes
        // that the program's loop may not.
        QEventLoop loop;
        QObject::connect(&core.tournament, &Tournament::finished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        core.click();
        loop.exec();
        QVERIFY(!core.tournament.running());
        QCOMPARE(launched, kGames);
        QCOMPARE(core.log().filter(QStringLiteral(" - Ending Round 1 Game")).size(), kGames);
        // The game being launched and, at most, the one before it, not yet gone.
        QVERIFY2(most <= 2, qPrintable(QString::number(most)));
        QTRY_COMPARE(core.tournament.findChildren<Game *>().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGameLifetime)
#include "tst_game_lifetime.moc"
