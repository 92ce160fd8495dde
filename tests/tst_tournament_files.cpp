/*
 * Tests how TournamentFiles keeps logs and game records whole when texts hold control characters,
 * writes fail or a log grows too large, and which folder names leave room for a counter. The tests
 * that open it use folders of their own under one temporary directory, then read the files back by
 * line, text or size. Failures are brought about by a FileSizeLimit set after open has succeeded
 * and living for one brace block; where it cannot be set, the test is skipped. After a failure,
 * game blocks are refused while log lines are still tried.
 */
#include "runner/game/gamelog.h"
#include "runner/records/tournamentfiles.h"
#include "support/filesizelimit.h"
#include "support/recordfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a new QFileInfo for each call, so the size is the one on disk now; a missing file gives 0
// as well.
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

    // The limit counts bytes, not characters: 126 characters of two bytes are 252 and fit, 127 are
    // 254 and do not. Names of 253 and 254 bytes are refused although they are within the usual
    // 255, because the counter needs three more.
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
            // mkdir fails on a folder that exists, so the second pass succeeds only if a different
            // name was chosen.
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
        // 27 bytes with its line end, against 22 for the debug line below. Under the limit of 100
        // a fourth results line would need 108 bytes while a fourth debug line would need 88, so
        // results.txt is the file that fails.
        const QByteArray line = "1,1,1,1901,3,Alpha,1.0,7,\r\n";
        {
            const FileSizeLimit limit(100);
            if (!limit.set())
                QSKIP("the file size limit cannot be set here");
            for (int game = 0; game < 20; ++game)
                files.writeGameBlock(GameBlock{{}, {}, line, QByteArray(20, '0') + "\r\n"});
        }
        QVERIFY(files.failure());
        QCOMPARE(files.failure()->file, QStringLiteral("results.txt"));
        QVERIFY2(!files.failure()->reason.isEmpty(), "the reason is named");
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().file, QStringLiteral("results.txt"));
        // Every game that went in is whole: three of 27 bytes fit under 100, each with its debug line.
        QCOMPARE(sizeOf(results), 81);
        QCOMPARE(recordLines(results).size(), 3);
        QCOMPARE(recordLines(folder("full") + QStringLiteral("/debug.txt")).size(), 3);

        // The first failure stays, and no record follows it, though log lines still go in where
        // they can.
        files.writeGameBlock(GameBlock{QByteArrayLiteral("1,1,1,1900,1,7\r\n"), {}, line, "0\r\n"});
        files.log(QStringLiteral(" - Tournament Stopped"));
        files.close();
        QCOMPARE(reported.size(), 1);
        QCOMPARE(sizeOf(folder("full") + QStringLiteral("/centers.txt")), 0);
        QCOMPARE(recordLines(results).size(), 3);
        QCOMPARE(logTexts(folder("full")).last(), QStringLiteral(" - Tournament Stopped"));
    }

    void a_game_block_goes_into_every_file_or_none_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("room");
        // The block's part for the failing file is 40 bytes; room is how much of it fits.
        for (const char *file : {"centers.txt", "results.txt", "debug.txt"})
            for (const int room : {0, 1, 20, 39})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1 with room for %2 bytes").arg(QLatin1String(file)).arg(room)))
                    << QString::fromLatin1(file) << room;
    }
    void a_game_block_goes_into_every_file_or_none()
    {
        QFETCH(QString, failing);
        QFETCH(int, room);
        // The row's tag names the folder, so no row finds files left by another.
        const QString place = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        TournamentFiles files;
        QString error;
        QVERIFY(files.open(place, true, false, QStringLiteral(" - Tournament Starting"), &error));
        const QStringList names = {"centers.txt", "results.txt", "debug.txt"};
        // Gives the failing file a part of exactly size bytes, line end included, and the other
        // files 3 bytes.
        const auto part = [&](const QString &name, int size) {
            return name == failing ? QByteArray(size - 2, 'x') + "\r\n" : QByteArray("y\r\n");
        };
        // A first game whose lines make the failing file the largest by far.
        files.writeGameBlock(GameBlock{part(names[0], 1000), {}, part(names[1], 1000), part(names[2], 1000)});
        QMap<QString, QByteArray> before;
        for (const QString &name : names)
            before[name] = recordLines(place + QLatin1Char('/') + name).join(QLatin1Char('\n')).toLatin1();
        {
            // The failing file already holds 1000 bytes, so room of its next 40 fit; the other two
            // go from 3 to 6 bytes, far below the limit, and cannot be the ones that fail.
            const FileSizeLimit limit(static_cast<rlim_t>(1000 + room));
            if (!limit.set())
                QSKIP("the file size limit cannot be set here");
            files.writeGameBlock(GameBlock{part(names[0], 40), {}, part(names[1], 40), part(names[2], 40)});
        }
        // With no failure this compares an empty name and fails as a plain mismatch, without
        // reading an absent value.
        QCOMPARE(files.failure() ? files.failure()->file : QString(), failing);
        files.writeGameBlock(GameBlock{"z\r\n", {}, "z\r\n", "z\r\n"});
        files.close();
        // The second and third blocks must leave no trace in any file, including those that had
        // room. The size is checked in bytes too: 1000 for the failing file, 3 for the others.
        for (const QString &name : names) {
            const QString path = place + QLatin1Char('/') + name;
            QCOMPARE(recordLines(path).join(QLatin1Char('\n')).toLatin1(), before[name]);
            QVERIFY(sizeOf(path) == 1000 || sizeOf(path) == 3);
        }
    }

    void a_log_stops_at_its_limit_with_a_line_that_says_so_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("log.txt") << "log.txt";
        QTest::newRow("problems.txt") << "problems.txt";
        QTest::newRow("a game's own log") << "games/round1-game2-try3.txt";
        QTest::newRow("a game's own centres") << "games/round1-game2-try3-centers.txt";
    }
    void a_log_stops_at_its_limit_with_a_line_that_says_so()
    {
        QFETCH(QString, file);
        const QString place = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        TournamentFiles files;
        QString error;
        QVERIFY(files.open(place, false, false, QStringLiteral(" - Tournament Starting"), &error));
        // The 1, 2 and 3 here give round1-game2-try3 in the file names; the 5 does not appear in
        // them.
        GameLog game(files, GameId{1, 2, 5, 3});
        game.setFolder(place + QStringLiteral("/games"));
        // A flood of lines, each far longer than any the games write, past the limit.
        const QString flood = QStringLiteral(" - ") + QString(1000, QLatin1Char('x'));
        // Counts only the text, 1003 characters a line, so the bytes offered are at least this
        // many and about a hundred lines come after the limit.
        for (qint64 written = 0; written < kLargestLogFile + 100000; written += flood.size()) {
            // The centres file also lies in games/, so its ending has to be tested before that
            // prefix.
            if (file == QLatin1String("problems.txt"))
                files.problem(flood);
            else if (file.endsWith(QLatin1String("centers.txt")))
                game.keepCentres(flood.toLatin1() + "\r\n");
            else if (file.startsWith(QLatin1String("games/")))
                game.log(flood);
            else
                files.log(flood);
        }
        game.log(QStringLiteral(" - Tournament Stopped"));
        files.close();
        const QString path = place + QLatin1Char('/') + file;
        QVERIFY(sizeOf(path) <= kLargestLogFile);
        // The file must also come within two flood lines of the limit, so that it is not stopped
        // early.
        QVERIFY(sizeOf(path) > kLargestLogFile - 2 * flood.size());
        const QStringList texts = logTexts(place, file);
        // One notice for all the dropped lines, and nothing after it.
        QCOMPARE(texts.filter(QStringLiteral("dropped")),
                 QStringList{QStringLiteral(" - The rest of this file was dropped: it reached 10 MB")});
        QCOMPARE(texts.last(), QStringLiteral(" - The rest of this file was dropped: it reached 10 MB"));
    }

    void opening_again_forgets_the_last_failure()
    {
        TournamentFiles files;
        QString error;
        QVERIFY(files.open(folder("first"), false, false, QStringLiteral(" - Tournament Starting"), &error));
        {
            // The start text alone is longer than 10 bytes, so log.txt is past the limit before
            // this line is written.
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
