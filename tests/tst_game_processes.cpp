// A game's processes report their ends as they happen.
#include "runner/game/gameprocesses.h"

#include "support/processfixture.h"
#include "support/timerevents.h"

#include <QSignalSpy>
#include <QtTest>

// Runs small shell scripts as a game's processes and checks that an exit gives one signal, with
// the slot and a readable cause, whether it comes before or after the watch begins.
class TestGameProcesses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void an_exit_is_reported_as_it_happens_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("description");
        // The short sleep lets watch() begin before the script ends.
        QTest::newRow("exits with a code") << QByteArray("sleep 0.3\nexit 3") << "exited with code 3";
        // $$ is the shell's own process id, so the script kills itself and leaves no exit code to
        // report.
        QTest::newRow("killed by a signal")
            << QByteArray("sleep 0.3\nkill -9 $$") << "was killed by signal 9 (Killed)";
        QTest::newRow("ended before the watch began") << QByteArray("exit 5") << "exited with code 5";
    }
    void an_exit_is_reported_as_it_happens()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, description);
        ProcessFixture fixture;
        fixture.writeScript(QStringLiteral("bot"), script);
        fixture.writeScript(QStringLiteral("server"), "sleep 60");
        GameProcesses processes;
        QSignalSpy exited(&processes, &GameProcesses::exited);
        QString error;
        QVERIFY2(processes.start(GameProcesses::kServerSlot, QStringLiteral("server"), fixture.path(),
                                 QStringLiteral("server"), &error),
                 qPrintable(error));
        QVERIFY2(processes.start(3, QStringLiteral("bot"), fixture.path(), QStringLiteral("Bot"), &error),
                 qPrintable(error));
        // This row needs the exit to precede watch(), so it waits for the end here; otherwise the
        // script might still be running.
        if (QTest::currentDataTag() == QByteArrayLiteral("ended before the watch began"))
            QVERIFY(processes.handle(3).waitForExit(10000));
        // Created after both starts and before the watch, so that it covers the whole time in
        // which the exit is awaited.
        const TimerEvents timers;
        processes.watch();
        QTRY_COMPARE_WITH_TIMEOUT(exited.count(), 1, 10000);
        QCOMPARE(exited.constFirst().at(0).toInt(), 3);
        QCOMPARE(exited.constFirst().at(1).toString(), description);
        // The exit woke the watch: no tick looked for it.
        QCOMPARE(timers.count(), 0);
        // Reported once, and the server that still runs not at all.
        QTest::qWait(100);
        QCOMPARE(exited.count(), 1);
        // The id is taken before stopAll(), while the server is still listed. It also serves as
        // the process group id below, which shows that nothing of the group outlives the stop.
        const auto server = static_cast<pid_t>(processes.ids().at(GameProcesses::kServerSlot));
        processes.stopAll();
        QVERIFY(!groupHasLiveMember(server));
    }
};

QTEST_GUILESS_MAIN(TestGameProcesses)
#include "tst_game_processes.moc"
