// rokal-cli under a file-size limit (`ulimit -f`): the first write past it is a failed write,
// like one on a full disk, not the end of the program with half a line on the disk.
#include "support/clifixture.h"
#include "support/recordfiles.h"

#include <QtTest>

#include <csignal>

class TestCliSizeLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_size_limit_stops_the_tournament_with_whole_lines()
    {
        // The test's own process must not be what ignores the signal: rokal-cli inherits it.
        QVERIFY(std::signal(SIGXFSZ, SIG_DFL) == SIG_DFL);
        CliFixture fixture;
        fixture.writeSettings(fixture.serverCommand(), {"Alpha"});
        const QString plan = fixture.writePlan(QStringLiteral("Limited"), 1,
                                               QStringLiteral("logCenters = yes\n[round1]\ngames = 200\n"));
        // Room for a few games: centers.txt grows fastest and reaches the limit first.
        fixture.limitFileSize(20000);
        const std::unique_ptr<ChildProcess> cli = fixture.start({"--plan", plan});
        QVERIFY(cli);
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 120000);
        const QByteArray errors = cli->errorOutput();
        QCOMPARE(cli->exitStatus(), QProcess::NormalExit);
        QVERIFY2(cli->exitCode() != 0, errors.constData());
        QVERIFY2(errors.contains("Write Failed"), errors.constData());

        const QString folder = fixture.folder(QStringLiteral("Limited"));
        for (const char *name : {"log.txt", "results.txt", "debug.txt", "centers.txt", "problems.txt"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            const QByteArray bytes = file.readAll();
            QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), name);
        }
        QVERIFY(QFileInfo(folder + QStringLiteral("/centers.txt")).size() > 15000);
    }
};

QTEST_GUILESS_MAIN(TestCliSizeLimit)
#include "tst_cli_size_limit.moc"
