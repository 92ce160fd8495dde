// A server that stays after its summary, as real servers do: with "Stop the Server After Its
// Summary" the game ends when the summary has been read, not when the End of Game Time Out has
// passed, and the bots leave as the server goes.
#include "support/clifixture.h"
#include "support/recordfiles.h"

#include <QElapsedTimer>
#include <QtTest>

class TestCliServerStop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_server_that_stays_is_stopped_after_its_summary_data()
    {
        QTest::addColumn<QString>("settingsKey");
        QTest::addColumn<QString>("planKey");
        QTest::newRow("ticked in the settings") << "1"
                                                << "";
        QTest::newRow("asked for by the plan") << "0"
                                               << "stopServerAfterSummary = yes\n";
    }
    void a_server_that_stays_is_stopped_after_its_summary()
    {
        QFETCH(QString, settingsKey);
        QFETCH(QString, planKey);
        CliFixture fixture;
        fixture.writeSettings(
            fixture.serverCommand(QStringLiteral("--years 1 --pace 0 --linger --listen-delay 0")),
            {QStringLiteral("Alpha")});
        {
            // Without the option each game would wait this long for a server that never goes.
            QSettings ini(fixture.settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("timeouts/lEOGTO"), QStringLiteral("120"));
            ini.setValue(QStringLiteral("timeouts/bStopServerAfterSummary"), settingsKey);
        }
        const QString plan =
            fixture.writePlan(QStringLiteral("Stays"), 1, planKey + QStringLiteral("[round1]\ngames = 3\n"));
        const std::unique_ptr<ChildProcess> cli = fixture.start({QStringLiteral("--plan"), plan});
        QVERIFY(cli);
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 60000);
        QCOMPARE(cli->exitCode(), 0);
        const QString folder = fixture.folder(QStringLiteral("Stays"));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 21);
        // Every game ended at its first try.
        QVERIFY(logTexts(folder).contains(QStringLiteral(" - Ending Round 1 Game 3 of 3 Try 1")));
    }
};

QTEST_GUILESS_MAIN(TestCliServerStop)
#include "tst_cli_server_stop.moc"
