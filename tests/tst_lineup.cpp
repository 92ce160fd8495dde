/*
 * Checks chooseLineUp, which fills the seven places of a game from the bots' limits for a round,
 * and LineUpDraws, which supplies its random numbers. Places are filled in three steps: the
 * minimum of each bot in list order, then random draws up to the maxima, then the bot passed as
 * first. makeBots builds the list and joined turns the result into text such as "AABBBCC", so a
 * row can state a whole line-up. The random source is passed in as a function, so a test can fix
 * it to a seed or a constant.
 */
#include "model/bots.h"
#include "runner/tournament/lineup.h"

#include <QTest>

#include <random>

namespace {

struct Limits
{
    qint32 least = 0;
    qint32 most = 0;
};

// Bots "A", "B", "C", ... in list order with the given limits for round 1.
Bots makeBots(const QList<Limits> &limits)
{
    Bots bots;
    char id = 'A';
    for (const Limits &limit : limits) {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QString(QLatin1Char(id++)));
        // Index 0 is round 1, the round that every chooseLineUp call here asks for.
        bot->setMin(0, limit.least);
        bot->setMax(0, limit.most);
        bots.Add(bot, bot->ID());
    }
    return bots;
}

QString joined(const LineUp &places)
{
    QString text;
    for (const QString &id : places)
        text += id;
    return text;
}

} // namespace

// QTest keeps column values as metatypes, so the type is declared here; the macro specialises a Qt
// template and has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<Limits>)

class TestLineUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void line_up_follows_the_round_plan_data()
    {
        QTest::addColumn<QList<Limits>>("limits");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no limits: seven of the first bot") << QList<Limits>{{0, 0}, {0, 0}} << "A"
                                                           << "AAAAAAA";
        QTest::newRow("first bot by the grid, not the list") << QList<Limits>{{0, 0}, {0, 0}} << "B"
                                                             << "BBBBBBB";
        // A's minimum of 2 gives AA. Only B has optional places, so the draws must give BBB, and
        // the two places left go to C.
        QTest::newRow("mandatory, then drawn, then fill-in") << QList<Limits>{{2, 2}, {0, 3}, {0, 0}} << "C"
                                                             << "AABBBCC";
        // The minima add up to 9: A takes four, B is cut to three and C gets none although it is
        // first.
        QTest::newRow("mandatory beyond seven is cut in list order")
            << QList<Limits>{{4, 4}, {4, 4}, {1, 1}} << "C"
            << "AAAABBB";
        QTest::newRow("every max equal to its min") << QList<Limits>{{1, 1}, {2, 2}, {0, 0}} << "C"
                                                    << "ABBCCCC";
        QTest::newRow("one bot may take all seven optionally") << QList<Limits>{{0, 0}, {0, 7}} << "A"
                                                               << "BBBBBBB";
        // B's minimum takes one place and the one optional place goes to A; the five still open
        // are filled with A although its max is 1.
        QTest::newRow("fill-in may pass the first bot's max") << QList<Limits>{{0, 1}, {1, 1}} << "A"
                                                              << "BAAAAAA";
    }
    void line_up_follows_the_round_plan()
    {
        QFETCH(QList<Limits>, limits);
        QFETCH(QString, first);
        QFETCH(QString, expected);
        Bots bots = makeBots(limits);
        std::mt19937 random(7);
        // The values drawn cannot change the expected text, since no row has more than one bot
        // with optional places.
        const auto lineUp = chooseLineUp(
            bots, 0, first, [&random] { return std::uniform_real_distribution<float>(0.0f, 0.99f)(random); });
        QVERIFY(lineUp);
        QCOMPARE(joined(*lineUp), expected);
    }

    void drawn_places_never_pass_a_max_and_extra_is_left_as_drawn()
    {
        // One mandatory place plus 2, 2 and 4 optional ones make 9, enough for seven, so the
        // fill-in that may pass a max never comes into play.
        Bots bots = makeBots({{1, 3}, {0, 2}, {0, 4}});
        for (unsigned seed = 0; seed < 200; ++seed) {
            std::mt19937 random(seed);
            const auto lineUp = chooseLineUp(bots, 0, QStringLiteral("A"), [&random] {
                return std::generate_canonical<float, 24>(random) * 0.999f;
            });
            QVERIFY(lineUp);
            const QString places = joined(*lineUp);
            QVERIFY(places.count(QLatin1Char('A')) >= 1 && places.count(QLatin1Char('A')) <= 3);
            QVERIFY(places.count(QLatin1Char('B')) <= 2);
            QVERIFY(places.count(QLatin1Char('C')) <= 4);
            // Extra counts the optional places still open: it starts at max less min, 2 for B, and
            // drops by one for each place drawn.
            QCOMPARE(*bots.Item(QStringLiteral("B"))->Extra(0), 2 - qint32(places.count(QLatin1Char('B'))));
        }
    }

    void every_optional_place_is_equally_likely()
    {
        // A has one optional place, B three: over many draws of one place B is picked three times as often.
        Bots bots = makeBots({{3, 4}, {3, 6}});
        int drawnForB = 0;
        for (int i = 0; i < 400; ++i) {
            // Midpoints of 400 equal steps cover the range evenly. Six places are mandatory, so
            // one draw decides the last: B has three of the four optional places, hence 300 of
            // 400.
            const float u = (static_cast<float>(i) + 0.5f) / 400.0f;
            const auto lineUp = chooseLineUp(bots, 0, QStringLiteral("A"), [u] { return u; });
            drawnForB += lineUp->at(6) == QStringLiteral("B") ? 1 : 0;
        }
        QCOMPARE(drawnForB, 300);
    }

    void earlier_draws_leave_no_trace_in_the_next_game()
    {
        Bots bots = makeBots({{0, 2}, {0, 0}});
        // Stands for a remainder of an earlier game; chooseLineUp has to work Extra out again from
        // min and max, or A would not get its two places.
        bots.Item(QStringLiteral("A"))->setExtra(0, -5);
        const auto lineUp = chooseLineUp(bots, 0, QStringLiteral("B"), [] { return 0.0f; });
        QCOMPARE(joined(*lineUp), QStringLiteral("AABBBBB"));
    }

    // A seeded try draws the same whenever it is played, whatever was drawn before it: the games
    // at once, the order games end in, a resume or another machine change nothing.
    void a_seeded_try_draws_the_same_whenever_it_is_played()
    {
        const auto draws = [](LineUpDraws &source, const GameId &game) {
            const std::function<float()> uniform = source.forTry(game);
            QList<float> values;
            for (int i = 0; i < 7; ++i)
                values << uniform();
            return values;
        };
        const GameId first{1, 1, 6, 1, 0};
        const GameId later{2, 5, 6, 3, 2};
        LineUpDraws inOrder;
        inOrder.setSeed(7);
        const QList<float> firstInOrder = draws(inOrder, first);
        const QList<float> laterInOrder = draws(inOrder, later);
        LineUpDraws reversed;
        reversed.setSeed(7);
        QCOMPARE(draws(reversed, later), laterInOrder);
        QCOMPARE(draws(reversed, first), firstInOrder);
        QCOMPARE(reversed.count(), quint64(14));
        // The place plays no part; the try does, and so does the seed.
        QCOMPARE(draws(reversed, GameId{1, 1, 6, 1, 3}), firstInOrder);
        QVERIFY(draws(reversed, GameId{1, 1, 6, 2, 0}) != firstInOrder);
        LineUpDraws other;
        other.setSeed(8);
        QVERIFY(draws(other, first) != firstInOrder);
        LineUpDraws unseeded;
        QVERIFY(draws(unseeded, first) != draws(unseeded, first));
    }

    void no_bot_to_fill_a_place_gives_no_line_up()
    {
        Bots empty;
        QVERIFY(!chooseLineUp(empty, 0, QString(), [] { return 0.0f; }));
        Bots bots = makeBots({{7, 7}});
        // Seven mandatory places leave nothing to fill, so the empty ID of the first bot does not
        // matter.
        QVERIFY(chooseLineUp(bots, 0, QString(), [] { return 0.0f; }));
    }
};

QTEST_APPLESS_MAIN(TestLineUp)
#include "tst_lineup.moc"
