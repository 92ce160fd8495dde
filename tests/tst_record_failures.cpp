// A tournament whose records cannot be written, and names that cannot become its folder: it
// stops, or never starts, with a clear status, and never reports itself complete.
#include "support/coretournament.h"
#include "support/filesizelimit.h"
#include "support/processfixture.h"

#include <QtTest>

namespace {

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

class TestRecordFailures : public QObject
{
    Q_OBJECT

    std::unique_ptr<CoreTournament> m_core;

    Tournament &tournament() const { return m_core->tournament; }
    FakeView &view() const { return m_core->view; }
    QString file(const char *name) const { return m_core->folder() + QLatin1Char('/') + QLatin1String(name); }

    void run(int games)
    {
        m_core->setup.lNumGames[0] = games;
        m_core->click();
        QVERIFY(tournament().running());
    }
    // Ends games as the server's summary does until the tournament stops; how many it took.
    int playUntilStopped()
    {
        int played = 0;
        for (; tournament().running() && played < 100; ++played) {
            if (tournament().currentGame())
                m_core->endGame();
            QCoreApplication::processEvents();
        }
        return played;
    }
    void verifyStoppedForWrite(const QString &failedFile)
    {
        QVERIFY(!tournament().running());
        QCOMPARE(view().status.value(1), QStringLiteral("Idle"));
        QCOMPARE(view().status.value(2), QStringLiteral("Write Failed"));
        QVERIFY(!view().statusChanges.contains(QStringLiteral("2: Tournament Completed")));
        QVERIFY(view().controlsEnabled);
        // The window names the file and the reason.
        const QStringList named =
            view().problems.filter(QStringLiteral(" - Write Failed: ") + failedFile + ": ");
        QCOMPARE(named.size(), 1);
        QVERIFY2(named.first().endsWith(QStringLiteral(": File too large")), qPrintable(named.first()));
        // What went in is whole lines.
        for (const char *name : {"log.txt", "results.txt", "debug.txt"})
            QVERIFY2(!recordLines(file(name)).value(0).startsWith(QLatin1Char('<')), name);
    }

private Q_SLOTS:
    void init()
    {
        m_core = std::make_unique<CoreTournament>();
        m_core->startNothing();
    }
    void cleanup() { m_core.reset(); }

    void a_full_disk_stops_the_tournament_at_once()
    {
        run(50);
        const qint64 limit = sizeOf(file("log.txt")) + 600;
        int played = 0;
        {
            const FileSizeLimit full(static_cast<rlim_t>(limit));
            if (!full.set())
                QSKIP("the file size limit cannot be set here");
            played = playUntilStopped();
        }
        QVERIFY2(played < 50, "the tournament went on");
        verifyStoppedForWrite(QStringLiteral("log.txt"));
        // No game was started after the one in which a line was lost (its launch line, or a later one).
        QVERIFY(m_core->launches <= played + 1);
        QVERIFY(sizeOf(file("log.txt")) <= limit);
    }

    void a_failure_in_the_last_game_is_no_completed_tournament()
    {
        run(1);
        {
            // Nothing more fits in log.txt: the game's end line is the first write that fails.
            const FileSizeLimit full(static_cast<rlim_t>(sizeOf(file("log.txt"))));
            if (!full.set())
                QSKIP("the file size limit cannot be set here");
            playUntilStopped();
        }
        verifyStoppedForWrite(QStringLiteral("log.txt"));
    }

    void a_full_file_system_stops_a_real_tournament()
    {
        // A real small file system: a tmpfs in a mount namespace of the child's own, which needs
        // no root where user namespaces are allowed.
        if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) !=
            0)
            QSKIP("no mount namespace can be made here");
        ProcessFixture work;
        const QString disk = work.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        const quint16 port = freeLoopbackPort();
        const QString server = quotedPath(practiceServerPath()) +
                               QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1").arg(port);
        const QString bot =
            quotedPath(practiceBotPath()) + QStringLiteral(" --port %1 --name Full --version 1").arg(port);
        // 64 KiB, a quarter of it taken: a few games, with their records of messages, fill the rest.
        const QString mountAndRun =
            QStringLiteral("mount -t tmpfs -o size=64k none \"$1\" && "
                           "head -c 16384 /dev/zero > \"$1/filler\" && exec \"$0\" \"$@\"");
        ChildProcess rokal(QStringLiteral("unshare"),
                           {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), mountAndRun,
                            QStringLiteral(ROKAL_HARNESS_DIR "/rokal-tournament-child"), disk,
                            QString::number(port), QStringLiteral("200"), server, bot});
        rokal.process().setProcessChannelMode(QProcess::SeparateChannels);
        QVERIFY(rokal.start());
        QByteArray output;
        const auto reported = [&](const QByteArray &word) {
            output += rokal.process().readAllStandardOutput();
            for (const QByteArray &line : output.split('\n'))
                if (line.startsWith(word + ' '))
                    return QString::fromLocal8Bit(line.mid(word.size() + 1));
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!reported("idle").isEmpty(), 120000);
        QCOMPARE(reported("idle"), QStringLiteral("Write Failed"));

        // The files as the child sees them, in its own mount namespace.
        const QString folder =
            QStringLiteral("/proc/%1/root").arg(rokal.process().processId()) + reported("folder");
        for (const char *name : {"log.txt", "results.txt", "debug.txt"})
            QVERIFY2(!recordLines(folder + QLatin1Char('/') + QLatin1String(name))
                          .value(0)
                          .startsWith(QLatin1Char('<')),
                     name);
        const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
        QVERIFY2(!results.isEmpty() && results.size() % 7 == 0, qPrintable(QString::number(results.size())));
        QVERIFY(recordLines(folder + QStringLiteral("/debug.txt")).size() < 200);
        rokal.stop();
    }

    void a_name_without_room_for_its_counter_makes_nothing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("status");
        QTest::newRow("252 characters fit") << 252 << "Starting Tournament";
        QTest::newRow("253 characters do not") << 253 << "Folder Name Too Long";
    }
    void a_name_without_room_for_its_counter_makes_nothing()
    {
        QFETCH(int, length);
        QFETCH(QString, status);
        view().name = QString(length, QLatin1Char('n'));
        m_core->setup.lNumGames[0] = 1;
        m_core->click();
        QCOMPARE(view().statusChanges.filter(QStringLiteral("1: ")).size() > 0, true);
        QVERIFY(view().statusChanges.contains(QStringLiteral("1: ") + status) ||
                view().statusChanges.contains(QStringLiteral("2: ") + status));
        if (!tournament().running()) {
            QCOMPARE(QDir(m_core->dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
            return;
        }
        playUntilStopped();
        // The second of the name is made as well as the first.
        m_core->click();
        QVERIFY(tournament().running());
        QCOMPARE(QFileInfo(m_core->folder()).fileName(), view().name + QStringLiteral("000"));
        playUntilStopped();
    }
};

QTEST_GUILESS_MAIN(TestRecordFailures)
#include "tst_record_failures.moc"
