/*
 * Checks the figures worked out from finished games: the score of each seat under four schemes,
 * the averages and ranks of entrants over several games, the interval around a mean, the
 * likelihood that one mean exceeds another, and the text table written from them. Games come from
 * the helpers at the top, except one decoded from a message, and go either straight to scoreGame
 * or into a Statistics whose table(system) yields entrants, field and superiority together. The
 * three constant games recur in several tests, so changing one shifts expected numbers in each of
 * those. Every test builds its own Statistics and shares no results with the others.
 */
#include "daide/reports.h"
#include "runner/records/statsfile.h"
#include "runner/tournament/gamescore.h"
#include "runner/tournament/meaninterval.h"
#include "runner/tournament/standings.h"
#include "runner/tournament/statistics.h"
#include "support/daidemessages.h"

#include <QtTest>

// Every expected figure below was worked out apart from this code: the scores by hand as fractions,
// the intervals and likelihoods by a separate Python implementation of the same SplitMix64 bootstrap
// and normal formulas, printed to 17 digits and written here as constants.

namespace {

using Seats = QList<QPair<QByteArray, int>>;

// A game of the given entrants and centres, powers numbered from 1 in order; a power with no centres
// is eliminated in 1905 unless its name ends in "~", which keeps its units but no centre.
GameSummary game(const Seats &seats)
{
    // Centres are taken as given and not checked against a board total, so a caller can leave
    // centres unowned, as in {17, 0, 0, 0, 0, 0, 0}, to reach an edge of the scoring.
    GameSummary summary;
    summary.year = 1910;
    int number = 0;
    for (const auto &[who, centres] : seats) {
        PowerResult power;
        power.power = ++number;
        // The marker is stripped so that "Delta~" in one game and "Delta" in another add up as one
        // entrant. The elimination test below must keep reading who, where the marker is still
        // present.
        power.name = who.endsWith('~') ? who.chopped(1) : who;
        power.version = "1.0";
        power.centres = centres;
        if (centres == 0 && !who.endsWith('~'))
            power.eliminationYear = 1905;
        summary.powers.append(power);
    }
    return summary;
}

GameSummary centresOnly(const QList<int> &centres)
{
    // All seats share one name. That does not matter to scoreGame, which works seat by seat, but
    // in Statistics or Standings such a game becomes a single entrant with as many games as it has
    // seats.
    Seats seats;
    for (int c : centres)
        seats.append({"Bot", c});
    return game(seats);
}

// With 18 centres Alpha wins alone, so Bravo and Charlie survive with centres and still score as
// losers: 0 under Draw-Size and -1 under DAIDE.
const GameSummary kSolo = game(
    {{"Alpha", 18}, {"Bravo", 10}, {"Charlie", 6}, {"Delta", 0}, {"Echo", 0}, {"Foxtrot", 0}, {"Golf", 0}});
// Alpha holds three powers; Delta keeps units but no centre.
const GameSummary kCrowded = game(
    {{"Alpha", 5}, {"Alpha", 5}, {"Alpha", 5}, {"Bravo", 10}, {"Charlie", 9}, {"Delta~", 0}, {"Echo", 0}});
// Alpha sits fifth here and is eliminated, which adds a zero to its Draw-Size scores and a game as
// Italy to its per-power record.
const GameSummary kDrawOfFour = game(
    {{"Bravo", 10}, {"Charlie", 8}, {"Delta", 8}, {"Echo", 8}, {"Alpha", 0}, {"Foxtrot", 0}, {"Golf", 0}});

constexpr double kTolerance = 1e-9;

// The tolerance is absolute because many expected values are 0, where a relative comparison has no
// room for rounding. A NaN on either side makes the comparison false, so it fails the test.
bool near(double a, double b)
{
    return std::abs(a - b) <= kTolerance;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", so the two
// must be renamed together and each QFETCH must match a column's name and type.
class TestStatistics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void game_scores_every_power_data();
    void game_scores_every_power();
    void power_with_units_but_no_centre_is_read_and_scored_as_out();
    void void_game_counts_for_nobody();
    void entrants_over_a_tournament_data();
    void entrants_over_a_tournament();
    void standings_total_what_the_statistics_average_data();
    void standings_total_what_the_statistics_average();
    void superiority_between_entrants();
    void interval_of_a_mean_data();
    void interval_of_a_mean();
    void superiority_of_two_means_data();
    void superiority_of_two_means();
    void per_power_record_of_entrants_and_field();
    void file_text_of_one_game();
};

void TestStatistics::game_scores_every_power_data()
{
    QTest::addColumn<GameSummary>("summary");
    // Per power: W solo (a leader and survivor too), L leader, S survivor, - out.
    QTest::addColumn<QByteArray>("outcomes");
    // Each list holds one value per power, in the order of the summary's powers, and must be as
    // long as that list because the test indexes them together.
    QTest::addColumn<QList<double>>("drawSize");
    QTest::addColumn<QList<double>>("squares");
    QTest::addColumn<QList<double>>("daide");

    // A solo overrides the usual sharing. By squares alone Alpha would get 324 / 460, about 0.70,
    // but the expected score is the whole 1.
    QTest::newRow("a solo takes everything")
        << kSolo << QByteArray("WSS----") << QList<double>{1, 0, 0, 0, 0, 0, 0}
        << QList<double>{1, 0, 0, 0, 0, 0, 0} << QList<double>{6, -1, -1, -1, -1, -1, -1};
    QTest::newRow("a solo among three powers")
        << centresOnly({20, 14, 0}) << QByteArray("WS-") << QList<double>{1, 0, 0} << QList<double>{1, 0, 0}
        << QList<double>{2, -1, -1};
    // The sole survivor scores exactly as a solo would, 7 / 1 - 1 = 6 under DAIDE, yet is marked
    // only as leader. The solo flag therefore cannot be deduced from the score.
    QTest::newRow("draw of one, 17 centres is no solo")
        << centresOnly({17, 0, 0, 0, 0, 0, 0}) << QByteArray("L------") << QList<double>{1, 0, 0, 0, 0, 0, 0}
        << QList<double>{1, 0, 0, 0, 0, 0, 0} << QList<double>{6, -1, -1, -1, -1, -1, -1};
    // Each power stakes 1 and the survivors split the pot: 7 / 2 - 1 = 2.5 for two of them. Tied
    // leaders both carry the leader flag.
    QTest::newRow("draw of two, tied leaders")
        << centresOnly({17, 17, 0, 0, 0, 0, 0}) << QByteArray("LL-----")
        << QList<double>{0.5, 0.5, 0, 0, 0, 0, 0} << QList<double>{0.5, 0.5, 0, 0, 0, 0, 0}
        << QList<double>{2.5, 2.5, -1, -1, -1, -1, -1};
    QTest::newRow("draw of three") << centresOnly({12, 12, 10, 0, 0, 0, 0}) << QByteArray("LLS----")
                                   << QList<double>{1. / 3, 1. / 3, 1. / 3, 0, 0, 0, 0}
                                   << QList<double>{144. / 388, 144. / 388, 100. / 388, 0, 0, 0, 0}
                                   << QList<double>{4. / 3, 4. / 3, 4. / 3, -1, -1, -1, -1};
    QTest::newRow("draw of four") << centresOnly({10, 8, 8, 8, 0, 0, 0}) << QByteArray("LSSS---")
                                  << QList<double>{0.25, 0.25, 0.25, 0.25, 0, 0, 0}
                                  << QList<double>{100. / 292, 64. / 292, 64. / 292, 64. / 292, 0, 0, 0}
                                  << QList<double>{0.75, 0.75, 0.75, 0.75, -1, -1, -1};
    // The squares are 100 + 64 + 36 + 25 + 25 = 250, so the leader gets 100 / 250 = 0.4 and the
    // smallest powers 25 / 250 = 0.1.
    QTest::newRow("draw of five") << centresOnly({10, 8, 6, 5, 5, 0, 0}) << QByteArray("LSSSS--")
                                  << QList<double>{0.2, 0.2, 0.2, 0.2, 0.2, 0, 0}
                                  << QList<double>{0.4, 0.256, 0.144, 0.1, 0.1, 0, 0}
                                  << QList<double>{0.4, 0.4, 0.4, 0.4, 0.4, -1, -1};
    QTest::newRow("draw of six") << centresOnly({9, 7, 6, 5, 4, 3, 0}) << QByteArray("LSSSSS-")
                                 << QList<double>{1. / 6, 1. / 6, 1. / 6, 1. / 6, 1. / 6, 1. / 6, 0}
                                 << QList<double>{81. / 216, 49. / 216, 36. / 216, 25. / 216,
                                                  16. / 216, 9. / 216,  0}
                                 << QList<double>{1. / 6, 1. / 6, 1. / 6, 1. / 6, 1. / 6, 1. / 6, -1};
    // When all seven survive, each gets back just its stake, 7 / 7 - 1 = 0, while Sum of Squares
    // still separates them by centres.
    QTest::newRow("draw of seven") << centresOnly({6, 5, 5, 5, 5, 4, 4}) << QByteArray("LSSSSSS")
                                   << QList<double>(7, 1. / 7)
                                   << QList<double>{36. / 168, 25. / 168, 25. / 168, 25. / 168,
                                                    25. / 168, 16. / 168, 16. / 168}
                                   << QList<double>(7, 0);
    // Without survivors there is nothing to divide by, so every scheme must give 0, and DAIDE must
    // not charge the usual -1. Nobody leads either, although all are level at 0 centres.
    QTest::newRow("nobody survived: the pot is refunded")
        << centresOnly({0, 0, 0}) << QByteArray("---") << QList<double>{0, 0, 0} << QList<double>{0, 0, 0}
        << QList<double>{0, 0, 0};
}

void TestStatistics::game_scores_every_power()
{
    QFETCH(GameSummary, summary);
    QFETCH(QByteArray, outcomes);
    QFETCH(QList<double>, drawSize);
    QFETCH(QList<double>, squares);
    QFETCH(QList<double>, daide);

    const QList<SeatScore> seats = scoreGame(summary);
    QCOMPARE(seats.size(), summary.powers.size());
    // The DAIDE scores are added up over the whole game, which catches a pot that is not fully
    // paid out even where single seats look plausible.
    double pot = 0;
    for (qsizetype i = 0; i < seats.size(); ++i) {
        const SeatScore &seat = seats.at(i);
        const char outcome = outcomes.at(i);
        // A 'W' has to satisfy all three flags, since a solo winner is also leader and survivor;
        // an 'L' is a leader that must not be flagged as solo.
        QCOMPARE(seat.solo, outcome == 'W');
        QCOMPARE(seat.leader, outcome == 'W' || outcome == 'L');
        QCOMPARE(seat.survived, outcome != '-');
        QVERIFY2(near(seat.scoreUnder(ScoringSystem::DrawSize), drawSize.at(i)),
                 qPrintable(QString::number(i)));
        QVERIFY2(near(seat.scoreUnder(ScoringSystem::SumOfSquares), squares.at(i)),
                 qPrintable(QString::number(i)));
        QVERIFY2(near(seat.scoreUnder(ScoringSystem::DaideStandard), daide.at(i)),
                 qPrintable(QString::number(i)));
        QCOMPARE(seat.scoreUnder(ScoringSystem::CentreCount), double(summary.powers.at(i).centres));
        pot += seat.scoreUnder(ScoringSystem::DaideStandard);
    }
    QVERIFY2(near(pot, 0), "the DAIDE standard scheme is zero-sum");
}

void TestStatistics::power_with_units_but_no_centre_is_read_and_scored_as_out()
{
    using namespace daidetest;
    // Italy keeps an army but no centre: its entry closes straight after the count.
    QList<Entry> entries = {{0, "Alpha", "1", 10, {}}, {1, "Bravo", "1", 8, {}}, {2, "Charlie", "1", 8, {}},
                            {3, "Delta", "1", 8, {}},  {4, "Echo", "1", 0, {}},  {5, "Foxtrot", "1", 0, 1903},
                            {6, "Golf", "1", 0, 1904}};
    const GameSummary summary = readSummary(smr(0x04, 1910, entries));
    QCOMPARE(summary.powers.size(), 7);
    QCOMPARE(summary.powers.at(4).name, QByteArray("Echo"));
    // The missing year must come through as empty, not as 0 or the final year. From this field
    // alone the power would look like a survivor, which is the case the scoring below has to tell
    // apart by centres.
    QCOMPARE(summary.powers.at(4).eliminationYear, std::nullopt);
    QCOMPARE(summary.powers.at(5).eliminationYear, 1903);

    const QList<SeatScore> seats = scoreGame(summary);
    QCOMPARE(seats.at(4).survived, false);
    QCOMPARE(seats.at(4).scoreUnder(ScoringSystem::DrawSize), 0.0);
    QCOMPARE(seats.at(4).scoreUnder(ScoringSystem::DaideStandard), -1.0);
    // Four powers share the draw: 1 / 4 = 0.25 and 7 / 4 - 1 = 0.75. Were Echo wrongly counted as
    // a fifth survivor, these would be 0.2 and 0.4.
    QCOMPARE(seats.at(0).scoreUnder(ScoringSystem::DrawSize), 0.25);
    QCOMPARE(seats.at(0).scoreUnder(ScoringSystem::DaideStandard), 0.75);
}

void TestStatistics::void_game_counts_for_nobody()
{
    // A summary without powers is added both before and after a real game, so that neither an
    // empty nor a filled Statistics counts it.
    Statistics statistics;
    statistics.addGame(GameSummary{1905, {}});
    QVERIFY(statistics.isEmpty());
    statistics.addGame(kSolo);
    statistics.addGame(GameSummary{0, {}});
    const StatisticsTable table = statistics.table(ScoringSystem::DaideStandard);
    // The field counts seats and not games played: one game of seven powers gives 7.
    QCOMPARE(table.field.games, 7);
    QCOMPARE(table.entrants.first().name, QByteArray("Alpha"));
    QCOMPARE(table.entrants.first().games, 1);
}

void TestStatistics::entrants_over_a_tournament_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("rank");
    QTest::addColumn<int>("games");
    QTest::addColumn<QList<double>>("percents"); // solo, leader, survivor
    QTest::addColumn<double>("meanCentres");
    QTest::addColumn<QList<double>>("means");    // Draw-Size, Sum of Squares, Centre Count, DAIDE
    QTest::addColumn<QList<double>>("interval"); // low, high, standard error; empty for none

    // Alpha has five seats in three games. Draw-Size gives (1 + 3 * 0.2 + 0) / 5 = 0.32 and DAIDE
    // (6 + 3 * 0.4 - 1) / 5 = 1.24. The crowded game's leader is Bravo, so only one seat in five
    // leads.
    QTest::newRow("solo and three powers in one game")
        << QByteArray("Alpha") << 1 << 5 << QList<double>{20, 20, 80} << 6.6
        << QList<double>{0.32, 0.25859375, 6.6, 1.24} << QList<double>{0, 1, 0.21513024566781944};
    // Bravo holds 10 centres each time but gets 0 beside the solo, then 0.2 and 0.25, a mean of
    // 0.15. Charlie's Draw-Size scores are the same, hence the shared rank.
    QTest::newRow("tied second, a leader twice")
        << QByteArray("Bravo") << 2 << 3 << QList<double>{0, 200. / 3, 100} << 10.0
        << QList<double>{0.15, 0.24436358447488585, 10, 0.05} << QList<double>{0, 0.25, 0.0632283056196987};
    QTest::newRow("tied second") << QByteArray("Charlie") << 2 << 3 << QList<double>{0, 0, 100} << 23. / 3
                                 << QList<double>{0.15, 0.1785281107305936, 23. / 3, 0.05}
                                 << QList<double>{0, 0.25, 0.0632283056196987};
    // Only the draw of four counts for Delta, 0.25 / 3 = 1 / 12. The rank is 4 because the two
    // entrants tied second use up rank 3.
    QTest::newRow("units without a centre is no survival")
        << QByteArray("Delta") << 4 << 3 << QList<double>{0, 0, 100. / 3} << 8. / 3
        << QList<double>{1. / 12, 0.0730593607305936, 8. / 3, -5. / 12}
        << QList<double>{0, 0.25, 0.06938828255380661};
    // Echo ties with Delta at rank 4, so the next rank is 6. Golf's games all score 0, so each
    // resample does too and the interval has no width.
    QTest::newRow("never a centre") << QByteArray("Golf") << 6 << 2 << QList<double>{0, 0, 0} << 0.0
                                    << QList<double>{0, 0, 0, -1} << QList<double>{0, 0, 0};
}

void TestStatistics::entrants_over_a_tournament()
{
    QFETCH(QByteArray, name);
    QFETCH(int, rank);
    QFETCH(int, games);
    QFETCH(QList<double>, percents);
    QFETCH(double, meanCentres);
    QFETCH(QList<double>, means);
    QFETCH(QList<double>, interval);

    // The empty summary among the games must change nothing: with it counted, the means and game
    // numbers of the rows would no longer hold.
    Statistics statistics;
    for (const GameSummary &summary : {kSolo, kCrowded, GameSummary{}, kDrawOfFour})
        statistics.addGame(summary);
    const StatisticsTable table = statistics.table(ScoringSystem::DrawSize);
    QCOMPARE(table.entrants.size(), 7);
    const auto found = std::find_if(table.entrants.begin(), table.entrants.end(),
                                    [&](const EntrantStatistics &entrant) { return entrant.name == name; });
    QVERIFY(found != table.entrants.end());
    QCOMPARE(found->rank, rank);
    QCOMPARE(found->games, games);
    // Shares are kept as fractions from 0 to 1, whereas the rows state them as percentages.
    QVERIFY(near(100 * found->soloShare, percents.at(0)));
    QVERIFY(near(100 * found->leaderShare, percents.at(1)));
    QVERIFY(near(100 * found->survivorShare, percents.at(2)));
    QVERIFY(near(found->meanCentres, meanCentres));
    // Means for every scheme are present whichever one the table was asked for; the rank and the
    // interval follow the requested scheme. The order of means in the rows must match the
    // ScoringSystem values.
    for (qsizetype s = 0; s < kScoringSystems; ++s)
        QVERIFY2(near(found->meanScore.at(static_cast<size_t>(s)), means.at(s)),
                 scoringName(ScoringSystem(s)));
    QCOMPARE(found->interval.method, IntervalMethod::Bootstrap);
    QVERIFY(near(found->interval.low, interval.at(0)));
    QVERIFY(near(found->interval.high, interval.at(1)));
    QVERIFY(near(found->interval.standardError, interval.at(2)));
}

void TestStatistics::standings_total_what_the_statistics_average_data()
{
    QTest::addColumn<ScoringSystem>("system");
    for (int s = 0; s < kScoringSystems; ++s)
        QTest::newRow(scoringName(ScoringSystem(s)).constData()) << ScoringSystem(s);
}

void TestStatistics::standings_total_what_the_statistics_average()
{
    QFETCH(ScoringSystem, system);
    // Standings and Statistics receive the same games through separate classes, so a difference in
    // how either credits a seat shows up here. The last game brings in "Bot", a single entrant
    // with seven seats.
    Standings standings;
    Statistics statistics;
    for (const GameSummary &summary : {kSolo, kCrowded, kDrawOfFour, centresOnly({6, 5, 5, 5, 5, 4, 4})}) {
        standings.addGame(summary);
        statistics.addGame(summary);
    }
    const StatisticsTable table = statistics.table(system);
    for (const StandingsRow &row : standings.rows(system)) {
        const auto found =
            std::find_if(table.entrants.begin(), table.entrants.end(),
                         [&](const EntrantStatistics &entrant) { return entrant.name == row.name; });
        QVERIFY(found != table.entrants.end());
        QCOMPARE(found->games, row.games);
        // Mean times seats must give back the total: for Alpha under Draw-Size, 0.32 * 5 = 1.6.
        QVERIFY2(near(found->meanScore.at(size_t(system)) * found->games, row.score), row.name.constData());
        // The interval works from totals per game, the mean score from seats; both must weight an
        // entrant with several seats in a game alike.
        QVERIFY(near(found->interval.mean, found->meanScore.at(size_t(system))));
    }
}

void TestStatistics::superiority_between_entrants()
{
    Statistics statistics;
    for (const GameSummary &summary : {kSolo, kCrowded, kDrawOfFour})
        statistics.addGame(summary);
    const StatisticsTable table = statistics.table(ScoringSystem::DrawSize);
    // Rows and columns of superiority follow the order of entrants, so this order, ties included,
    // has to hold before the indices below mean anything.
    const QList<QByteArray> order = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"};
    for (qsizetype i = 0; i < order.size(); ++i)
        QCOMPARE(table.entrants.at(i).name, order.at(i));
    QCOMPARE(table.superiority.size(), 7);
    // An entrant is not compared with itself, so the diagonal is empty and must not be
    // dereferenced.
    QCOMPARE(table.superiority.at(2).at(2), std::nullopt);
    // Foxtrot's mean is 0 with no error, so only Alpha's error counts: 0.32 / 0.2151 is about
    // 1.487 standard errors, and the normal distribution gives 0.9316.
    QVERIFY(near(*table.superiority.at(0).at(5), 0.93155477049339663));
    QVERIFY(near(*table.superiority.at(1).at(0), 0.22417999303037683));
    QVERIFY(near(*table.superiority.at(0).at(1) + *table.superiority.at(1).at(0), 1));
    // Both means are exactly 0 with no error. The difference cannot be divided by a zero error, so
    // the tie has to be handled apart and gives 0.5.
    QCOMPARE(*table.superiority.at(5).at(6), 0.5);
    QCOMPARE(*table.superiority.at(1).at(2), 0.5);
}

void TestStatistics::interval_of_a_mean_data()
{
    QTest::addColumn<QList<GameShare>>("games");
    QTest::addColumn<IntervalMethod>("method");
    QTest::addColumn<QList<double>>("expected"); // mean, low, high, standard error

    // A GameShare holds the total score and the number of seats from one game, so the mean is 0.5
    // / 2 = 0.25. Two seats in the same game still count as a single observation, too few for an
    // interval.
    QTest::newRow("one game has no interval")
        << QList<GameShare>{{0.5, 2}} << IntervalMethod::None << QList<double>{0.25, 0, 0, 0};
    QTest::newRow("five single seats")
        << QList<GameShare>{{1, 1}, {0, 1}, {0.5, 1}, {0, 1}, {0.25, 1}} << IntervalMethod::Bootstrap
        << QList<double>{0.35, 0.05, 0.7, 0.16693972545792735};
    // The mean is total over seats, 2.5 / 6, not the average of the three game means. No resample
    // can exceed 0.5, the best mean of a single game, and drawing the zero game three times has a
    // chance of 1 / 27, more than the lower tail of 2.5%, so low is 0.
    QTest::newRow("several seats a game resample together")
        << QList<GameShare>{{1.5, 3}, {0, 1}, {1, 2}} << IntervalMethod::Bootstrap
        << QList<double>{2.5 / 6, 0, 0.5, 0.11556386022221381};
    QTest::newRow("seven games of scattered scores")
        << QList<GameShare>{{0.1, 1}, {0.37, 1}, {0.52, 1}, {0.9, 1}, {0.23, 1}, {0.61, 1}, {1.3, 2}}
        << IntervalMethod::Bootstrap
        << QList<double>{0.50375, 0.30857142857142861, 0.668, 0.091908391867211447};
    // Every resample of equal games has the same mean, so the bootstrap yields a zero error and an
    // interval of a single point.
    QTest::newRow("equal games") << QList<GameShare>(4, {0.25, 1}) << IntervalMethod::Bootstrap
                                 << QList<double>{0.25, 0.25, 0.25, 0};
    // Thirty games take the normal formula. The error is sqrt((1 / 3 * 2 / 3) / 29), about 0.0875,
    // with 29 and not 30 as divisor, and the bounds lie 1.96 errors to either side.
    QList<GameShare> thirty = QList<GameShare>(10, {1, 1}) + QList<GameShare>(20, {0, 1});
    QTest::newRow("thirty games, normal")
        << thirty << IntervalMethod::Normal
        << QList<double>{1. / 3, 0.1617627471043448, 0.50490391956232183, 0.087537621906481664};
    // With two seats a game the deviation is taken per game from 2 * 1 / 3: 1 / 3 for ten games
    // and -1 / 6 for twenty. The squares sum to 5 / 3, and sqrt(5 / 3 / (29 * 30)) / 2 is about
    // 0.0219.
    thirty = QList<GameShare>(10, {1, 2}) + QList<GameShare>(20, {0.5, 2});
    QTest::newRow("thirty games of two seats, normal")
        << thirty << IntervalMethod::Normal
        << QList<double>{1. / 3, 0.2904406867760862, 0.37622597989058043, 0.021884405476620416};
}

void TestStatistics::interval_of_a_mean()
{
    QFETCH(QList<GameShare>, games);
    QFETCH(IntervalMethod, method);
    QFETCH(QList<double>, expected);

    const MeanInterval interval = meanInterval(games);
    QCOMPARE(interval.method, method);
    QVERIFY(near(interval.mean, expected.at(0)));
    QVERIFY(near(interval.low, expected.at(1)));
    QVERIFY(near(interval.high, expected.at(2)));
    QVERIFY(near(interval.standardError, expected.at(3)));
}

void TestStatistics::superiority_of_two_means_data()
{
    QTest::addColumn<MeanInterval>("a");
    QTest::addColumn<MeanInterval>("b");
    QTest::addColumn<double>("expected"); // -1 for none

    // Low and high stay 0 because the expected likelihoods follow from the means and standard
    // errors alone.
    const auto interval = [](double mean, double error, IntervalMethod method = IntervalMethod::Normal) {
        return MeanInterval{method, mean, 0, 0, error};
    };
    QTest::newRow("equal means") << interval(0.3, 0.1) << interval(0.3, 0.2) << 0.5;
    // The errors combine as the root of summed squares: 0.2 / sqrt(0.01 + 0.01) is about 1.414,
    // for which the normal distribution gives 0.921.
    QTest::newRow("a ahead") << interval(0.5, 0.1) << interval(0.3, 0.1) << 0.9213503964748575;
    QTest::newRow("a behind") << interval(0.2, 0.05) << interval(0.3, 0.2) << 0.3138129025141797;
    // With no error on either side the larger mean wins for certain, so the result is exactly 1 or
    // 0 with no division by zero.
    QTest::newRow("exact means, a ahead") << interval(0.5, 0) << interval(0.25, 0) << 1.0;
    QTest::newRow("exact means, a behind") << interval(0, 0) << interval(0.25, 0) << 0.0;
    QTest::newRow("one game is too few") << interval(1, 0, IntervalMethod::None) << interval(0, 0.1) << -1.0;
}

void TestStatistics::superiority_of_two_means()
{
    QFETCH(MeanInterval, a);
    QFETCH(MeanInterval, b);
    QFETCH(double, expected);
    const std::optional<double> likelihood = superiority(a, b);
    // A likelihood lies between 0 and 1, so a negative expected value cannot be mistaken for a
    // real one.
    if (expected < 0) {
        QCOMPARE(likelihood, std::nullopt);
        return;
    }
    QVERIFY(likelihood);
    QVERIFY2(near(*likelihood, expected), qPrintable(QString::number(*likelihood, 'g', 17)));
}

void TestStatistics::per_power_record_of_entrants_and_field()
{
    Statistics statistics;
    for (const GameSummary &summary : {kSolo, kCrowded, kDrawOfFour})
        statistics.addGame(summary);
    const StatisticsTable table = statistics.table(ScoringSystem::DaideStandard);
    const EntrantStatistics &alpha = table.entrants.first();
    QCOMPARE(alpha.name, QByteArray("Alpha"));
    // Austria twice (the solo, 6; a draw of five, 0.4), England and France once (0.4), Italy once (-1).
    QCOMPARE(alpha.powers.games, (std::array<int, kPowers>{2, 1, 1, 0, 1, 0, 0}));
    // Index 0 is power 1. Alpha's two games there average (6 + 0.4) / 2 = 3.2.
    QVERIFY(near(alpha.powers.mean.at(0), 3.2));
    QVERIFY(near(alpha.powers.mean.at(1), 0.4));
    QVERIFY(near(alpha.powers.mean.at(4), -1));
    // The field: Austria 6, 0.4, 0.75; Turkey -1 in all three.
    QCOMPARE(table.field.powers.games, (std::array<int, kPowers>{3, 3, 3, 3, 3, 3, 3}));
    QVERIFY(near(table.field.powers.mean.at(0), (6 + 0.4 + 0.75) / 3));
    QVERIFY(near(table.field.powers.mean.at(6), -1));
    // DAIDE scores cancel out within each game, so the mean over all 21 seats is 0.
    QVERIFY(near(table.field.meanScore.at(size_t(ScoringSystem::DaideStandard)), 0));
}

void TestStatistics::file_text_of_one_game()
{
    // The names carry a comma and a quotation mark to exercise the quoting, and a single game
    // leaves the interval and comparison columns without values.
    Statistics statistics;
    statistics.addGame(game({{"Smith, J", 18},
                             {"Smith, J", 5},
                             {"Smith, J", 5},
                             {"Smith, J", 6},
                             {"Q\"uote", 0},
                             {"Q\"uote", 0},
                             {"Q\"uote", 0}}));
    const QByteArray text = statisticsText(statistics.table(ScoringSystem::DrawSize));
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 5); // header, two entrants, All, and nothing after the last CR LF
    // The scheme passed to table() names the interval and per-power columns, while the four mean
    // columns stay the same. Splitting at the line feed leaves the carriage return on each line.
    QCOMPARE(
        lines.at(0),
        "Rank,Name,Version,Games,Solo %,Leader %,Survivor %,Mean Centres,Mean Draw-Size,Mean Sum of "
        "Squares,Mean Centre Count,Mean DAIDE Standard,Interval,Draw-Size Low 95%,Draw-Size High 95%,"
        "AUS Games,AUS Draw-Size,ENG Games,ENG Draw-Size,FRA Games,FRA Draw-Size,GER Games,GER Draw-Size,"
        "ITA Games,ITA Draw-Size,RUS Games,RUS Draw-Size,TUR Games,TUR Draw-Size,Over Row 1,Over Row 2\r");
    // A power never played shows 0 games and a blank score, distinct from one played that scored
    // 0.000. The blank interval fields keep their commas so that later columns stay aligned.
    QCOMPARE(lines.at(1), "1,\"Smith, J\",1.0,4,25.0,25.0,100.0,8.500,0.250,0.250,8.500,0.750,,,,"
                          "1,1.000,1,0.000,1,0.000,1,0.000,0,,0,,0,,,\r");
    // A quotation mark inside a name is doubled and the whole field quoted.
    QCOMPARE(lines.at(2), "2,\"Q\"\"uote\",1.0,3,0.0,0.0,0.0,0.000,0.000,0.000,0.000,-1.000,,,,"
                          "0,,0,,0,,0,,1,0.000,1,0.000,1,0.000,,\r");
    // The closing row covers all seven seats, for example 34 / 7 = 4.857 centres and 4 / 7 = 57.1%
    // survivors, and leaves version and comparisons blank.
    QCOMPARE(lines.at(3), "All,,,7,14.3,14.3,57.1,4.857,0.143,0.143,4.857,0.000,,,,"
                          "1,1.000,1,0.000,1,0.000,1,0.000,1,0.000,1,0.000,1,0.000,,\r");
    QCOMPARE(lines.at(4), QByteArray());
}

// Runs without a GUI application. The class is declared in a .cpp file, so the moc output has to
// be included after it.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
