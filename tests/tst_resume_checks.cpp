// A folder whose records are not as Rokal wrote them is refused, with the reason, and left as it
// is: the numbers of tournament.ini, and the games of results.txt and debug.txt, line by line.
#include "runner/records/resumecheck.h"
#include "support/coretournament.h"
#include "support/daidemessages.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open is passed over in silence; for the tampered folders, the later comparison with the
// files on disk would show the gap.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The file's lines with CR LF, so that a row can take, copy or change whole lines.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    // Splitting a CR LF text leaves an empty piece after the last line feed, which removeLast
    // drops. The input must therefore end in a line feed, or its last line is lost. The loop puts
    // the line feeds back, so joining the list gives the same bytes.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray &line : lines)
        line += '\n';
    return lines;
}

using Tamper = std::function<void(QMap<QString, QByteArray> &files)>;

} // namespace

// Lets a function be a column of the test table, so that each row carries its own way of spoiling
// the files.
Q_DECLARE_METATYPE(Tamper)

class TestResumeChecks : public QObject
{
    Q_OBJECT

    QMap<QString, QByteArray> m_played;

    // File names with their bytes, without subfolders. Two such maps are equal only if the same
    // files hold the same bytes, which shows both changed and added files.
    static QMap<QString, QByteArray> files(const QString &folder)
    {
        QMap<QString, QByteArray> found;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            found.insert(name, contents(folder + QLatin1Char('/') + name));
        return found;
    }

private Q_SLOTS:
    // Three of five games played with a standard game's summary each, then the program stopped.
    void initTestCase()
    {
        CoreTournament core;
        core.startNothing();
        core.setup.lNumGames[0] = 5;
        core.click();
        const QByteArray summary = daidetest::smr(2, 1902, daidetest::sevenEntries());
        // A summary is given only once the game is being played, and the next round waits until
        // the tournament has moved on. The loop counts from 0 and games from 1, so after the first
        // summary it waits for a number above 1.
        for (int game = 0; game < 3 && core.tournament.currentGame(); ++game) {
            QTRY_VERIFY(core.tournament.currentGame() &&
                        core.tournament.currentGame()->phase() == Game::Phase::Playing);
            core.tournament.currentGame()->onSummary(summary);
            QTRY_VERIFY(!core.tournament.currentGame() ||
                        core.tournament.currentGame()->number().game > game + 1);
        }
        // Read with two games still to play, so this is the state of a tournament broken off in
        // the middle. It holds one summary and seven result lines for each game played, and the
        // rows below count on that.
        m_played = files(core.folder());
        QVERIFY(m_played.contains(QStringLiteral("tournament.ini")));
        QCOMPARE(linesOf(m_played.value(QStringLiteral("debug.txt"))).size(), 3);
    }

    void a_folder_not_as_written_is_refused_and_left_alone_data()
    {
        QTest::addColumn<Tamper>("tamper");
        QTest::addColumn<QString>("reason");
        // The lambda keeps copies of the two pointers, not of the text, so the arguments must be
        // literals or live as long as the row.
        const auto ini = [](const char *from, const char *to) {
            return Tamper([=](QMap<QString, QByteArray> &files) {
                files[QStringLiteral("tournament.ini")].replace(from, to);
            });
        };
        const auto lines = [](const char *file, std::function<void(QList<QByteArray> &)> change) {
            return Tamper([=](QMap<QString, QByteArray> &files) {
                QList<QByteArray> all = linesOf(files.value(QLatin1String(file)));
                change(all);
                files[QLatin1String(file)] = all.join();
            });
        };
        // Adds a section at the end of tournament.ini; the seed is valid, so the refusal has to
        // come from the draws.
        const auto lineups = [](const char *draws) {
            return Tamper([=](QMap<QString, QByteArray> &files) {
                files[QStringLiteral("tournament.ini")] +=
                    QByteArray("[lineups]\r\nlSeed=7\r\nlDraws=") + draws + "\r\n";
            });
        };
        // The largest unsigned 64-bit number, which tries the reader's range and sums made with
        // it.
        QTest::newRow("draws past any count") << lineups("18446744073709551615") << "line-up draws";
        QTest::newRow("more draws than the tries take") << lineups("100000000000") << "line-up draws";
        // The same amount as the row above in a notation with an exponent, which is refused for
        // its form before its size matters.
        QTest::newRow("draws that are no whole number") << lineups("1e11") << "a seed that is not a number";
        QTest::newRow("no rounds") << ini("iRounds=1\r\n", "iRounds=0\r\n")
                                   << "rounds or games that no plan gives";
        QTest::newRow("a round of no games")
            << ini("lNumGames=5\r\n", "lNumGames=5 0\r\n") << "rounds or games that no plan gives";
        QTest::newRow("bots it does not have")
            << ini("iNumBots=1\r\n", "iNumBots=32767\r\n") << "its bots are not those it counts";
        QTest::newRow("a game deleted") << lines("results.txt", [](QList<QByteArray> &l) { l.remove(7, 7); })
                                        << "lacks the results of the summary on line 3";
        // Now two summaries face 21 result lines, and the last seven have no summary to belong to.
        QTest::newRow("a game's summary deleted")
            << lines("debug.txt", [](QList<QByteArray> &l) { l.removeAt(1); }) << "belongs to no summary";
        // Game 2 takes the place of game 3 in both files. There are still 21 results for three
        // summaries and each seven agree with theirs, so only the repeated game number gives it
        // away.
        QTest::newRow("a game twice") << Tamper([](QMap<QString, QByteArray> &files) {
            const QList<QByteArray> results = linesOf(files.value(QStringLiteral("results.txt")));
            const QList<QByteArray> debug = linesOf(files.value(QStringLiteral("debug.txt")));
            files[QStringLiteral("results.txt")] = (results.mid(0, 14) + results.mid(7, 7)).join();
            files[QStringLiteral("debug.txt")] = (debug.mid(0, 2) + debug.mid(1, 1)).join();
        }) << "holds Round 1 Game 2 twice";
        QTest::newRow("a line twice")
            << lines("results.txt", [](QList<QByteArray> &l) { l.insert(3, l.at(3)); })
            << "line 5 of results.txt is not what the summary";
        QTest::newRow("a forged entrant")
            << lines("results.txt", [](QList<QByteArray> &l) { l[2].replace("Gamma", "Ev?il"); })
            << "line 3 of results.txt is not what the summary on line 1";
        QTest::newRow("a control character inside a line")
            << lines("results.txt", [](QList<QByteArray> &l) { l[9].replace("Gamma", "Char\x01lie"); })
            << "line 10 of results.txt is not a result as Rokal writes it";
        QTest::newRow("a carriage return inside a line")
            << lines("results.txt", [](QList<QByteArray> &l) { l[0].insert(2, '\r'); })
            << "line 1 of results.txt is not a result";
        // The comma, the empty elimination field and the carriage return tie the 5 to the centres;
        // a 5 elsewhere in the line is left alone.
        QTest::newRow("centres changed")
            << lines("results.txt", [](QList<QByteArray> &l) { l[0].replace(",5,\r", ",6,\r"); })
            << "line 1 of results.txt is not what the summary";
        // Raises a byte of 108 to 109 wherever it follows a 75. The summary can still be read, but
        // the results no longer agree with it.
        QTest::newRow("a summary changed")
            << lines("debug.txt", [](QList<QByteArray> &l) { l[1].replace("075 108 ", "075 109 "); })
            << "is not what the summary on line 2";
        QTest::newRow("a summary that is no summary")
            << lines("debug.txt", [](QList<QByteArray> &l) { l[0].replace(0, 3, "2x0"); })
            << "line 1 of debug.txt is not a summary as Rokal records it";
    }
    void a_folder_not_as_written_is_refused_and_left_alone()
    {
        QFETCH(Tamper, tamper);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QMap<QString, QByteArray> tampered = m_played;
        tamper(tampered);
        // Guards the row itself: a replacement whose text is not found would change nothing, and
        // the row would test an unspoiled folder.
        QVERIFY(tampered != m_played);
        for (auto it = tampered.cbegin(); it != tampered.cend(); ++it)
            writeFile(dir.filePath(it.key()), it.value());
        QElapsedTimer clock;
        clock.start();
        const FolderCheck check = checkTournamentFolder(dir.path());
        QVERIFY2(!check.point, "the folder was taken as it is");
        QVERIFY2(check.problem.contains(reason), qPrintable(check.problem));
        // The check must not write, mend or remove anything in a folder it refuses.
        QCOMPARE(files(dir.path()), tampered);
    }

    // The counterpart to the refusals: the same files, unspoiled, are accepted, so the refusals
    // come from the tampering and not from the way the files are copied.
    void the_folder_as_written_resumes()
    {
        QTemporaryDir dir;
        for (auto it = m_played.cbegin(); it != m_played.cend(); ++it)
            writeFile(dir.filePath(it.key()), it.value());
        const FolderCheck check = checkTournamentFolder(dir.path());
        QVERIFY2(check.point, qPrintable(check.problem));
        QCOMPARE(check.point->description(), QStringLiteral("Round 1, Game 4 of 5: 3 of 5 games played"));
        QCOMPARE(check.point->summaries.size(), 3);
    }

    void a_summary_no_game_gives_fails_the_try_data()
    {
        QTest::addColumn<QList<daidetest::Entry>>("entries");
        QTest::addColumn<QString>("reason");
        QList<daidetest::Entry> eight = daidetest::sevenEntries();
        eight.append({0, "Extra", "1", 0, 1903});
        QTest::newRow("eight entries") << eight << "it has 8 entries, more than the seven powers";
        QList<daidetest::Entry> twice = daidetest::sevenEntries();
        // Entries count powers from 0 and the message counts from 1, so a second 0 is reported as
        // power 1.
        twice[1].power = 0;
        QTest::newRow("a power twice") << twice << "it names power 1 twice";
        QList<daidetest::Entry> many = daidetest::sevenEntries();
        many[0].centres = 255;
        QTest::newRow("centres past the board's") << many << "it gives power 1 255 centres";
        QList<daidetest::Entry> solos = daidetest::sevenEntries();
        solos[0].centres = 18;
        solos[2].centres = 18;
        // These centres also exceed the board's total, as 255 does in the row before, so the check
        // for the total must not answer first.
        QTest::newRow("two solos") << solos << "it gives 2 powers a solo";
        QList<daidetest::Entry> crowded = daidetest::sevenEntries();
        crowded[0].centres = 17;
        // The first power goes from 5 to 17, which lifts the total from 34 to 46 while no power
        // reaches the 18 of a solo.
        QTest::newRow("more centres than the board") << crowded << "it gives 46 centres in all";
    }
    void a_summary_no_game_gives_fails_the_try()
    {
        QFETCH(QList<daidetest::Entry>, entries);
        QFETCH(QString, reason);
        CoreTournament core;
        core.startNothing();
        core.setup.lNumGames[0] = 1;
        // With one game and one try, the failed try ends the tournament, and the wait for it to
        // stop running can finish.
        core.setup.iMaxTries = 1;
        core.click();
        QTRY_VERIFY(core.tournament.currentGame() &&
                    core.tournament.currentGame()->phase() == Game::Phase::Playing);
        const QByteArray summary = daidetest::smr(2, 1902, entries);
        core.tournament.currentGame()->onSummary(summary);
        QTRY_VERIFY_WITH_TIMEOUT(!core.tournament.running(), 10000);
        // Kept as the server sent it, with no results, and the try failed with the reason.
        QCOMPARE(recordLines(core.folder() + QStringLiteral("/debug.txt")).size(), 1);
        QCOMPARE(recordLines(core.folder() + QStringLiteral("/results.txt")), QStringList());
        const QStringList problems =
            core.problems().filter(QStringLiteral("the server's summary cannot end a game"));
        // One problem line for the one bad summary: the failure is not reported twice on its way
        // through the game and the tournament.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(reason), qPrintable(problems.first()));
        QVERIFY(core.log().contains(QStringLiteral(" - Game Abandoned Round 1 Game 1 of 1 Try 1")));
    }
};

QTEST_GUILESS_MAIN(TestResumeChecks)
#include "tst_resume_checks.moc"
