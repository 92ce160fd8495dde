#include "runner/records/tournamentfiles.h"
#include "support/filesizelimit.h"
#include "support/recordfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

class TestTournamentFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folder(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void control_characters_in_log_texts_are_written_as_question_marks()
    {
        TournamentFiles files;
        QString error;
        QVERIFY(files.open(folder("control"), false, false, QStringLiteral(" - Start\nforged"), &error));
        files.log(QStringLiteral(" - Cannot Start Game: \"bot\n - Ending Tournament\t\x1b[2J\x7f") +
                  QChar(0x9b) + QStringLiteral("\""));
        files.close();
        QCOMPARE(logTexts(folder("control")),
                 QStringList(
                     {" - Start?forged", "", " - Cannot Start Game: \"bot? - Ending Tournament??[2J??\""}));
    }

    void a_name_must_leave_room_for_the_counter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        QTest::newRow("252 bytes") << QString(252, QLatin1Char('n')) << true;
        QTest::newRow("253 bytes") << QString(253, QLatin1Char('n')) << false;
        QTest::newRow("254 bytes") << QString(254, QLatin1Char('n')) << false;
        QTest::newRow("126 two-byte characters") << QString(126, QChar(0xE9)) << true;
        QTest::newRow("127 two-byte characters") << QString(127, QChar(0xE9)) << false;
    }
    void a_name_must_leave_room_for_the_counter()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        QCOMPARE(fitsAsNumberedFolder(m_dir.path(), name), fits);
        if (!fits)
            return;
        // What fits can be made twice over: the name itself, then with its counter.
        for (int time = 0; time < 2; ++time) {
            const QString chosen = chooseTournamentFolder(m_dir.path(), name);
            QVERIFY2(QDir(m_dir.path()).mkdir(QFileInfo(chosen).fileName()), qPrintable(chosen));
        }
    }

    void a_failed_write_is_kept_reported_once_and_leaves_whole_lines()
    {
        TournamentFiles files;
        QList<WriteFailure> reported;
        files.setFailureHandler([&](const WriteFailure &failure) { reported.append(failure); });
        QString error;
        QVERIFY(files.open(folder("full"), true, false, QStringLiteral(" - Tournament Starting"), &error));
        QVERIFY(!files.failure());
        const QString results = folder("full") + QStringLiteral("/results.txt");
        {
            const FileSizeLimit limit(100);
            if (!limit.set())
                QSKIP("the file size limit cannot be set here");
            for (int line = 0; line < 20; ++line)
                files.writeResult(QByteArrayLiteral("1,1,1,1901,3,Alpha,1.0,7,"));
            files.writeDebug(QByteArray(200, '0'));
        }
        QVERIFY(files.failure());
        QCOMPARE(files.failure()->file, QStringLiteral("results.txt"));
        QVERIFY2(!files.failure()->reason.isEmpty(), "the reason is named");
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().file, QStringLiteral("results.txt"));
        // Every line that went in is whole: three of 27 bytes fit under 100.
        QCOMPARE(sizeOf(results), 81);
        QCOMPARE(recordLines(results).size(), 3);
        QCOMPARE(sizeOf(folder("full") + QStringLiteral("/debug.txt")), 0);

        // The first failure stays; later writes are still made where they can be.
        files.writeCentreLines(QByteArrayLiteral("1,1,1,1900,1,7\r\n"));
        files.close();
        QCOMPARE(reported.size(), 1);
        QCOMPARE(recordLines(folder("full") + QStringLiteral("/centers.txt")),
                 QStringList({"1,1,1,1900,1,7"}));
    }

    void opening_again_forgets_the_last_failure()
    {
        TournamentFiles files;
        QString error;
        QVERIFY(files.open(folder("first"), false, false, QStringLiteral(" - Tournament Starting"), &error));
        {
            const FileSizeLimit limit(10);
            if (!limit.set())
                QSKIP("the file size limit cannot be set here");
            files.log(QStringLiteral(" - a line longer than what is left"));
        }
        QCOMPARE(files.failure()->file, QStringLiteral("log.txt"));
        files.close();
        QVERIFY(files.open(folder("second"), false, false, QStringLiteral(" - Tournament Starting"), &error));
        QVERIFY(!files.failure());
        files.close();
    }
};

QTEST_GUILESS_MAIN(TestTournamentFiles)
#include "tst_tournament_files.moc"
