/*
 * Checks the figures shown while a tournament runs: centre counts per power, the yearly history
 * and player names kept by LiveGame, the estimate of the time left, its text form and the number
 * of planned games. Apart from LiveGame these are plain functions, given input and compared with
 * the expected result. LiveGame holds state: start() clears it for a new game, then addCentres()
 * and addSummary() feed it and the getters give the latest view.
 */
#include "runner/game/livegame.h"
#include "runner/tournament/progress.h"

#include <QtTest>

#include <optional>

// Needed for the column of expected estimates, where an empty optional means that there is no
// estimate.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

QList<CentreOwnership> centres(const QList<QPair<int, int>> &ownerAndProvince)
{
    QList<CentreOwnership> result;
    for (const auto &[owner, province] : ownerAndProvince)
        result.append({owner, province});
    return result;
}

} // namespace

// What the window shows of the running game and of the tournament's progress.
class TestLiveGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_per_power_data();
    void counts_per_power();
    void history_keeps_the_last_report_of_each_year();
    void players_come_from_the_summary_and_a_new_game_forgets();
    void remaining_time_data();
    void remaining_time();
    void remaining_time_never_rises_within_a_game();
    void duration_texts_data();
    void duration_texts();
    void planned_games_add_the_rounds_in_play();
};

void TestLiveGame::counts_per_power_data()
{
    QTest::addColumn<QList<CentreOwnership>>("report");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("empty report") << QList<CentreOwnership>{} << QList<int>{0, 0, 0, 0, 0, 0, 0};
    // Owner n is counted at index n - 1: owner 1 has two centres, 3 and 7 have one each, and owner
    // 0 means unowned.
    QTest::newRow("owners counted, unowned not")
        << centres({{1, 10}, {1, 11}, {7, 12}, {0, 13}, {3, 14}}) << QList<int>{2, 0, 1, 0, 0, 0, 1};
    QTest::newRow("owners outside the seven count for nobody")
        << centres({{8, 1}, {-1, 2}, {2, 3}}) << QList<int>{0, 1, 0, 0, 0, 0, 0};
}

void TestLiveGame::counts_per_power()
{
    QFETCH(QList<CentreOwnership>, report);
    QFETCH(QList<int>, expected);
    const PowerCounts counts = centresPerPower(report);
    QCOMPARE(QList<int>(counts.begin(), counts.end()), expected);
}

void TestLiveGame::history_keeps_the_last_report_of_each_year()
{
    LiveGame game;
    game.start({});
    QCOMPARE(game.centres(), PowerCounts{});
    game.addCentres(1900, centres({{1, 1}, {2, 2}}));
    game.addCentres(1901, centres({{1, 1}, {1, 2}}));
    // A second report for 1901 replaces the first, so the history ends with three entries and not
    // four.
    game.addCentres(1901, centres({{1, 1}, {1, 2}, {3, 3}}));
    game.addCentres(1902, centres({{3, 1}}));
    QCOMPARE(game.history().size(), 3);
    QCOMPARE(game.history().at(0).year, 1900);
    QCOMPARE(game.history().at(1).year, 1901);
    QCOMPARE(game.history().at(1).centres, (PowerCounts{2, 0, 1, 0, 0, 0, 0}));
    // centres() follows the newest report, 1902, where only power 3 holds a centre.
    QCOMPARE(game.centres(), (PowerCounts{0, 0, 1, 0, 0, 0, 0}));
}

void TestLiveGame::players_come_from_the_summary_and_a_new_game_forgets()
{
    LiveGame game;
    const QStringList seats = {"Alpha", "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Golf"};
    game.start(seats);
    QCOMPARE(game.seats(), seats);
    QVERIFY(game.player(3).isEmpty());
    GameSummary summary;
    summary.powers.append(PowerResult{3, "Bravo", "1.1", 5, std::nullopt});
    // Power 9 is outside the seven, so this entry has to be passed over while Bravo's is taken.
    summary.powers.append(PowerResult{9, "Nobody", "0", 5, std::nullopt});
    game.addSummary(summary);
    game.addCentres(1901, centres({{3, 1}}));
    QCOMPARE(game.player(3), QStringLiteral("Bravo 1.1"));
    QVERIFY(game.player(9).isEmpty());

    // Starting again drops names, history and seats, so nothing of the last game shows in the
    // next.
    game.start({});
    QVERIFY(game.player(3).isEmpty());
    QVERIFY(game.history().isEmpty());
    QVERIFY(game.seats().isEmpty());
}

void TestLiveGame::remaining_time_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qint64>("since");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("total");
    QTest::addColumn<std::optional<qint64>>("expected");

    QTest::newRow("nothing finished, no estimate")
        << qint64(5000) << qint64(0) << 0 << 10 << std::optional<qint64>{};
    // Two games in 6000 ms make a mean of 3000; three games remain, so 9000.
    QTest::newRow("pace of the games so far")
        << qint64(6000) << qint64(0) << 2 << 5 << std::optional<qint64>(9000);
    QTest::newRow("uneven pace rounds down")
        << qint64(10000) << qint64(0) << 3 << 4 << std::optional<qint64>(3333);
    // Nothing remains, so the running time of 4000 must not pull the result below zero.
    QTest::newRow("all finished") << qint64(6000) << qint64(4000) << 5 << 5 << std::optional<qint64>(0);
    // The product is about 1.9e17, which fits qint64 but would overflow if worked out in int.
    QTest::newRow("no overflow in a long tournament") << qint64(86400000) << qint64(0) << 1 << 2147483647
                                                      << std::optional<qint64>(qint64(86400000) * 2147483646);
    QTest::newRow("the running game's time counts down")
        << qint64(6000) << qint64(1000) << 2 << 5 << std::optional<qint64>(8000);
    // The time taken off is capped at the mean: 9000 - 3000 = 6000, however long the game has run.
    QTest::newRow("a game longer than the mean holds the estimate")
        << qint64(6000) << qint64(50000) << 2 << 5 << std::optional<qint64>(6000);
}

void TestLiveGame::remaining_time()
{
    QFETCH(qint64, elapsed);
    QFETCH(qint64, since);
    QFETCH(int, finished);
    QFETCH(int, total);
    QTEST(estimateRemainingMs(elapsed, since, finished, total), "expected");
}

void TestLiveGame::remaining_time_never_rises_within_a_game()
{
    // Three games finished in 9 s; the fourth of ten runs on, past the mean of 3 s.
    std::optional<qint64> before = estimateRemainingMs(9000, 0, 3, 10);
    // The estimate starts at 7 * 3000 = 21000, falls to 18000 at since = 3000 and stays there; the
    // steps run well past that point.
    for (qint64 since = 0; since <= 20000; since += 250) {
        const std::optional<qint64> now = estimateRemainingMs(9000, since, 3, 10);
        QVERIFY(now && before);
        QVERIFY2(*now <= *before,
                 qPrintable(QStringLiteral("%1 ms after: %2 > %3").arg(since).arg(*now).arg(*before)));
        before = now;
    }
}

void TestLiveGame::duration_texts_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("under a second") << qint64(999) << "0:00";
    QTest::newRow("seconds") << qint64(7000) << "0:07";
    QTest::newRow("minutes") << qint64(754000) << "12:34";
    // 3723 s = 3600 + 2 * 60 + 3; with an hour in front the minutes get two digits.
    QTest::newRow("hours") << qint64(3723000) << "1:02:03";
    QTest::newRow("negative is none") << qint64(-5) << "0:00";
}

void TestLiveGame::duration_texts()
{
    QFETCH(qint64, ms);
    QTEST(durationText(ms), "text");
}

void TestLiveGame::planned_games_add_the_rounds_in_play()
{
    const std::array<qint32, 4> games = {3, 2, 5, 7};
    QCOMPARE(plannedGames(games, 2), 5);
    // A round count past the end of the list adds just the four rounds there are: 3 + 2 + 5 + 7 =
    // 17.
    QCOMPARE(plannedGames(games, 9), 17);
    // The sum stops at the largest int instead of overflowing.
    QCOMPARE(plannedGames(std::array<qint32, 2>{2147483647, 2147483647}, 2), 2147483647);
}

QTEST_GUILESS_MAIN(TestLiveGame)
#include "tst_live_game.moc"
