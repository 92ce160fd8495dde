/*
 * Checks how finished games become a ranked table and how that table reaches the disk. Games are
 * built by hand or parsed from results text, added one at a time to a Standings, and its rows are
 * rendered to text that is compared byte for byte. Further tests write the file itself, including
 * into a folder that refuses it. The last one drives a Scoreboard through a resumed tournament,
 * where the listener has to be connected before the start so that it hears the first signals.
 */
#include "runner/records/resultsreader.h"
#include "runner/records/standingsfile.h"
#include "runner/tournament/scoreboard.h"
#include "runner/tournament/standings.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

PowerResult power(int number, const QByteArray &name, const QByteArray &version, int centres)
{
    PowerResult result;
    result.power = number;
    result.name = name;
    result.version = version;
    result.centres = centres;
    // An entrant without centres counts as eliminated and needs a year for it; the others keep the
    // field as it was constructed.
    if (centres == 0)
        result.eliminationYear = 1905;
    return result;
}

// One game: the entrants' names (version 1.0 unless the name carries "/version") and their centres,
// powers numbered in order.
GameSummary game(const QList<QPair<QByteArray, int>> &entries)
{
    GameSummary summary;
    summary.year = 1910;
    int number = 0;
    for (const auto &[who, centres] : entries) {
        // The part after the slash is the version, and value() falls back to 1.0 when there is
        // none. "Quote/2\"b" thus becomes the name Quote with the version 2"b.
        const QList<QByteArray> parts = who.split('/');
        summary.powers.append(power(++number, parts[0], parts.value(1, "1.0"), centres));
    }
    return summary;
}

// Alpha's 18 of the 34 centres make this a solo, so Bravo and Charlie survive but share in
// nothing.
const GameSummary kSolo = game(
    {{"Alpha", 18}, {"Bravo", 10}, {"Charlie", 6}, {"Delta", 0}, {"Echo", 0}, {"Foxtrot", 0}, {"Golf", 0}});
// Nobody reaches 18, so the four that still hold centres draw, and Alpha's two extra centres set
// it apart from three equal followers.
const GameSummary kDraw = game(
    {{"Alpha", 10}, {"Bravo", 8}, {"Charlie", 8}, {"Delta", 8}, {"Echo", 0}, {"Foxtrot", 0}, {"Golf", 0}});
// "Smith, J" sits in three of the seven places; a version holds a quote.
const GameSummary kCrowded = game({{"Smith, J", 5},
                                   {"Smith, J", 5},
                                   {"Smith, J", 5},
                                   {"Quote/2\"b", 10},
                                   {"Xray", 9},
                                   {"Yankee", 0},
                                   {"Zulu", 0}});
const QByteArray kHeader = "Rank,Name,Version,Games,Solos,Draws,Survivals,Eliminations,Centres,Score\r\n";

// The rows are joined and then closed with a CRLF. An empty list would leave a blank line after
// the header, so the row without games expects kHeader itself.
QByteArray lines(const QList<QByteArray> &rows)
{
    return kHeader + rows.join("\r\n") + "\r\n";
}

// Keeps what the scoreboard tells.
struct Shown
{
    // The lambdas hold this and have no context object that would disconnect them, so a Shown must
    // not be copied or moved, and the board must not emit once it is gone.
    explicit Shown(Scoreboard &board)
    {
        QObject::connect(&board, &Scoreboard::standingsChanged,
                         [this](const Standings &standings) { rows = standings.rows(); });
        QObject::connect(&board, &Scoreboard::progressChanged,
                         [this](const TournamentProgress &progress) { finished = progress.finished(); });
    }

    QList<StandingsRow> rows;
    // Stays -1 until the board reports progress, so a 0 seen later proves that a signal came.
    int finished = -1;
};

} // namespace

Q_DECLARE_METATYPE(ScoringSystem)

// The standings over finished games: the counts, the scores, the order and ranks, and standings.txt.
class TestStandings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void file_text_follows_the_games_data();
    void file_text_follows_the_games();
    void scoring_systems_score_one_entrant_data();
    void scoring_systems_score_one_entrant();
    void file_is_replaced_whole();
    void unwritable_file_reports_and_keeps_the_old_one();
    void results_read_back_as_summaries_data();
    void results_read_back_as_summaries();
    void going_on_in_a_folder_counts_its_results();
};

void TestStandings::file_text_follows_the_games_data()
{
    QTest::addColumn<QList<GameSummary>>("games");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("no game yet") << QList<GameSummary>{} << kHeader;
    // Bravo and Charlie both score 0 but differ in centres, so they get ranks 2 and 3. The four
    // without centres are equal in both and share rank 4.
    QTest::newRow("a solo scores 1 for the soloist alone")
        << QList<GameSummary>{kSolo}
        << lines({"1,Alpha,1.0,1,1,0,1,0,18,1.000", "2,Bravo,1.0,1,0,0,1,0,10,0.000",
                  "3,Charlie,1.0,1,0,0,1,0,6,0.000", "4,Delta,1.0,1,0,0,0,1,0,0.000",
                  "4,Echo,1.0,1,0,0,0,1,0,0.000", "4,Foxtrot,1.0,1,0,0,0,1,0,0.000",
                  "4,Golf,1.0,1,0,0,0,1,0,0.000"});
    // Each of the four survivors gets 1/4. Alpha leads by centres, the next three share rank 2,
    // and the rank after them is 5, since shared ranks use up their places.
    QTest::newRow("a draw shares 1 among the survivors, equal rows share a rank")
        << QList<GameSummary>{kDraw}
        << lines({"1,Alpha,1.0,1,0,1,1,0,10,0.250", "2,Bravo,1.0,1,0,1,1,0,8,0.250",
                  "2,Charlie,1.0,1,0,1,1,0,8,0.250", "2,Delta,1.0,1,0,1,1,0,8,0.250",
                  "5,Echo,1.0,1,0,0,0,1,0,0.000", "5,Foxtrot,1.0,1,0,0,0,1,0,0.000",
                  "5,Golf,1.0,1,0,0,0,1,0,0.000"});
    // Five places survive, so each is worth 1/5, and the three held by one entrant add up to 0.600
    // with 15 centres. A comma or a quote puts a field in quotes, and the quote inside is doubled.
    QTest::newRow("three places of one entrant are three games, names quoted")
        << QList<GameSummary>{kCrowded}
        << lines({"1,\"Smith, J\",1.0,3,0,3,3,0,15,0.600", "2,Quote,\"2\"\"b\",1,0,1,1,0,10,0.200",
                  "3,Xray,1.0,1,0,1,1,0,9,0.200", "4,Yankee,1.0,1,0,0,0,1,0,0.000",
                  "4,Zulu,1.0,1,0,0,0,1,0,0.000"});
    // Three thirds add up to exactly the solo's 1, so centres decide the order of the four.
    const GameSummary three = game({{"Bravo", 12}, {"Charlie", 11}, {"Delta", 11}, {"Echo", 0}});
    // Bravo, Charlie, Delta and Alpha all end at 1.000, so centres rank them: Bravo has 16 + 3 ×
    // 12 = 52, Charlie and Delta 3 × 11 = 33 each, and Alpha 18.
    QTest::newRow("games add up, thirds exactly")
        << QList<GameSummary>{game({{"Alpha", 18}, {"Bravo", 16}}), three, three, three}
        << lines({"1,Bravo,1.0,4,0,3,4,0,52,1.000", "2,Charlie,1.0,3,0,3,3,0,33,1.000",
                  "2,Delta,1.0,3,0,3,3,0,33,1.000", "4,Alpha,1.0,1,1,0,1,0,18,1.000",
                  "5,Echo,1.0,3,0,0,0,3,0,0.000"});
    // Name and version together identify an entrant. The two are level in score and centres, so
    // both have rank 1.
    QTest::newRow("one name in two versions is two entrants")
        << QList<GameSummary>{game({{"Alpha/1.0", 3}, {"Alpha/2.0", 3}})}
        << lines({"1,Alpha,1.0,1,0,1,1,0,3,0.500", "1,Alpha,2.0,1,0,1,1,0,3,0.500"});
    // The carriage return, the line feed and the DEL byte each become a question mark, so a name
    // cannot break the table into extra lines.
    QTest::newRow("a line break in a name stays on its line")
        << QList<GameSummary>{game({{"Ab\r\nc\x7f", 3}})} << lines({"1,Ab??c?,1.0,1,0,1,1,0,3,1.000"});
}

void TestStandings::file_text_follows_the_games()
{
    QFETCH(QList<GameSummary>, games);
    QFETCH(QByteArray, expected);
    Standings standings;
    for (const GameSummary &summary : games)
        standings.addGame(summary);
    // Called without a system, rows() scores by the default one, which in these rows shares 1
    // point among the survivors of a draw.
    QCOMPARE(standingsText(standings.rows()), expected);
}

void TestStandings::scoring_systems_score_one_entrant_data()
{
    QTest::addColumn<QList<GameSummary>>("games");
    QTest::addColumn<ScoringSystem>("system");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QByteArray>("score");

    // In kDraw the squares add up to 100 + 3 × 64 = 292.
    QTest::newRow("sum of squares, draw leader") << QList<GameSummary>{kDraw} << ScoringSystem::SumOfSquares
                                                 << QByteArray("Alpha") << 1 << QByteArray("0.342");
    // 64 / 292 gives 0.219, as 100 / 292 gives the leader's 0.342.
    QTest::newRow("sum of squares, draw follower") << QList<GameSummary>{kDraw} << ScoringSystem::SumOfSquares
                                                   << QByteArray("Delta") << 2 << QByteArray("0.219");
    // The solo adds a full 1 to the 0.342 of the draw, whatever the squares in the solo game were.
    QTest::newRow("sum of squares, a solo scores 1")
        << QList<GameSummary>{kSolo, kDraw} << ScoringSystem::SumOfSquares << QByteArray("Alpha") << 1
        << QByteArray("1.342");
    QTest::newRow("sum of squares, beside a solo nothing")
        << QList<GameSummary>{kSolo} << ScoringSystem::SumOfSquares << QByteArray("Bravo") << 2
        << QByteArray("0.000");
    // Bravo's 10 and 8 centres add up to 18. Alpha has 28, which puts Bravo second.
    QTest::newRow("centre count") << QList<GameSummary>{kSolo, kDraw} << ScoringSystem::CentreCount
                                  << QByteArray("Bravo") << 2 << QByteArray("18.000");
    QTest::newRow("draw size, three places") << QList<GameSummary>{kCrowded} << ScoringSystem::DrawSize
                                             << QByteArray("Smith, J") << 1 << QByteArray("0.600");
}

void TestStandings::scoring_systems_score_one_entrant()
{
    QFETCH(QList<GameSummary>, games);
    QFETCH(ScoringSystem, system);
    QFETCH(QByteArray, name);
    Standings standings;
    for (const GameSummary &summary : games)
        standings.addGame(summary);
    const QList<StandingsRow> rows = standings.rows(system);
    // The search goes by name alone and takes the first match, so a row should name an entrant
    // that has a single version in its games.
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const StandingsRow &r) { return r.name == name; });
    QVERIFY(row != rows.end());
    // QTEST compares with the column of that name directly, which is why rank and score are not
    // fetched above.
    QTEST(row->rank, "rank");
    QTEST(scoreText(row->score), "score");
}

void TestStandings::file_is_replaced_whole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("standings.txt"));
    QString error;
    QVERIFY(writeStandingsFile(path, "old table, longer than the new one\r\n", &error));
    QVERIFY(writeStandingsFile(path, kHeader, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kHeader);
    // The folder must hold nothing but the table, so a writer that goes through a temporary file
    // may not leave it behind under a visible name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("standings.txt")});
}

void TestStandings::unwritable_file_reports_and_keeps_the_old_one()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("standings.txt"));
    QString error;
    // The parent folder does not exist, and the writer is expected to fail with a message rather
    // than create it.
    QVERIFY(!writeStandingsFile(dir.filePath(QStringLiteral("missing/standings.txt")), kHeader, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(writeStandingsFile(path, kHeader, &error));
    // Cleared so that the check further down sees the message of the second failure and not what
    // the first one left.
    error.clear();
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool written = writeStandingsFile(path, "new\r\n", &error);
    // Restored before anything can leave the function, because the temporary folder could not be
    // emptied while it is read-only.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root is not bound by folder permissions, so the write succeeds there and the failure cannot
    // be tested.
    if (written)
        QSKIP("this user writes into read-only folders (root)");
    QVERIFY(!error.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kHeader);
}

void TestStandings::results_read_back_as_summaries_data()
{
    QTest::addColumn<QByteArray>("results");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("games");

    QTest::newRow("empty") << QByteArray() << kHeader << 0;
    // Names are not quoted in the results, so "Smith, J" adds a comma and the fields behind it can
    // only be found from the end of the line. Alpha gets 1 for the solo and 1/2 for the draw,
    // 1.500 with 18 + 4 = 22 centres.
    QTest::newRow("two games, a comma in a name, a try again")
        << QByteArray("1,1,1,1904,1,Alpha,1.0,18,\r\n1,1,1,1904,2,Smith, J,2,0,1903\r\n"
                      "1,2,2,1902,1,Alpha,1.0,4,\r\n1,2,2,1902,2,Smith, J,2,4,\r\n")
        << lines({"1,Alpha,1.0,2,1,1,2,0,22,1.500", "2,\"Smith, J\",2,2,0,1,1,1,4,0.500"}) << 2;
    // The second line stops after the year and the third in the middle of a name. The third would
    // have opened game 2, so the count staying at 1 shows that it was dropped.
    QTest::newRow("a cut or short line is no result")
        << QByteArray("1,1,1,1904,1,Alpha,1.0,5,\r\n1,1,1,1904\r\n1,2,1,1904,1,Al")
        << lines({"1,Alpha,1.0,1,0,1,1,0,5,1.000"}) << 1;
}

void TestStandings::results_read_back_as_summaries()
{
    QFETCH(QByteArray, results);
    Standings standings;
    for (const GameSummary &summary : summariesFromResults(results))
        standings.addGame(summary);
    QTEST(standingsText(standings.rows()), "expected");
    // The count is taken from the raw text, separately from the summaries added above.
    QTEST(finishedGames(results), "games");
}

void TestStandings::going_on_in_a_folder_counts_its_results()
{
    QTemporaryDir dir;
    // Three lines but two games: Alpha and Bravo share the first, and Alpha is alone in the
    // second.
    const QByteArray results =
        "1,1,1,1901,1,Alpha,1.0,3,\r\n1,1,1,1901,2,Bravo,1.1,3,\r\n1,2,1,1901,1,Alpha,1.0,6,\r\n";
    Scoreboard board;
    Shown view(board);
    board.start(dir.path(), 5);
    // Starting reports no finished games; the earlier results count only once continueFrom has
    // been given them.
    QCOMPARE(view.finished, 0);
    // The summaries as the resume check finds them in the folder's records.
    board.continueFrom(summariesFromResults(results));
    QCOMPARE(view.finished, 2);
    QCOMPARE(board.progress().total(), 5);
    // Alpha has 1/2 + 1 = 1.500 from two games, Bravo 1/2 from one.
    const QByteArray expected = lines({"1,Alpha,1.0,2,0,2,2,0,9,1.500", "2,Bravo,1.1,1,0,1,1,0,3,0.500"});
    QCOMPARE(standingsText(view.rows), expected);
    // Read without waiting, so the file has to be complete by the time continueFrom returns.
    QFile written(dir.filePath(QStringLiteral("standings.txt")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
    QFile statistics(dir.filePath(QStringLiteral("stats.csv")));
    QVERIFY(statistics.open(QIODevice::ReadOnly));
    const QList<QByteArray> statisticsLines = statistics.readAll().split('\n');
    QVERIFY(statisticsLines.at(0).startsWith("Rank,Name,Version,Games,Solo %,"));
    // The averages are per game: 9 centres over 2 games give 4.500, and a score of 1.5 gives
    // 0.750.
    QVERIFY(statisticsLines.at(1).startsWith("1,Alpha,1.0,2,0.0,100.0,100.0,4.500,0.750,"));
    QVERIFY(statisticsLines.at(3).startsWith("All,,,3,"));
    // The time left follows the pace of this run's games alone: none yet.
    QVERIFY(!board.progress().remainingMs());
}

QTEST_GUILESS_MAIN(TestStandings)
#include "tst_standings.moc"
