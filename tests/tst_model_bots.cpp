/*
 * Checks Bot, which holds limits for 100 rounds, and Bots, the list that keeps shared bots under
 * string keys. A Bot takes and gives its per-round values by an index from 0, answering a bad
 * index with false or an empty optional. Bots is walked in the order of addition, whatever the
 * Ordinals say, and its Add and Remove report failure by returning false. makeBot supplies blank
 * bots with an ID, and walk reads the order back as a list of IDs.
 */
#include "model/bots.h"

#include <QTest>

namespace {

std::shared_ptr<Bot> makeBot(const QString &id)
{
    auto bot = std::make_shared<Bot>();
    bot->Initialize();
    bot->setID(id);
    return bot;
}

QStringList walk(const Bots &bots)
{
    QStringList ids;
    for (const auto &bot : bots)
        ids << bot->ID();
    return ids;
}

} // namespace

class TestBots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialized_bot_is_blank()
    {
        Bot bot;
        bot.setName(QStringLiteral("x"));
        // Puts values in first, so that Initialize() has something to clear.
        bot.setMin(5, 3);
        bot.Initialize();
        QCOMPARE(bot.ID(), QStringLiteral("0"));
        QCOMPARE(bot.Ordinal(), qint16(0));
        QVERIFY(bot.Name().isEmpty() && bot.Comm().isEmpty() && bot.Dir().isEmpty());
        // An empty optional is not equal to 0, so this also shows that each index below kRounds is
        // accepted.
        for (qint16 i = 0; i < Bot::kRounds; ++i)
            QVERIFY(bot.Min(i) == 0 && bot.Max(i) == 0 && bot.Extra(i) == 0);
    }

    void round_index_outside_0_to_99_is_refused_data()
    {
        QTest::addColumn<qint16>("index");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first round") << qint16(0) << true;
        QTest::newRow("last round") << qint16(99) << true;
        QTest::newRow("past the last") << qint16(100) << false;
        QTest::newRow("negative") << qint16(-1) << false;
    }
    void round_index_outside_0_to_99_is_refused()
    {
        QFETCH(qint16, index);
        QFETCH(bool, accepted);
        Bot bot;
        QCOMPARE(bot.setMin(index, 4), accepted);
        QCOMPARE(bot.setMax(index, 5), accepted);
        // A negative Extra is stored as it is; only the index decides whether the call is refused.
        QCOMPARE(bot.setExtra(index, -6), accepted);
        QCOMPARE(bot.Min(index), accepted ? std::optional<qint32>(4) : std::nullopt);
        QCOMPARE(bot.Max(index), accepted ? std::optional<qint32>(5) : std::nullopt);
        QCOMPARE(bot.Extra(index), accepted ? std::optional<qint32>(-6) : std::nullopt);
    }

    void empty_list_walks_nothing()
    {
        Bots bots;
        QCOMPARE(bots.Count(), 0);
        QVERIFY(walk(bots).isEmpty());
        QVERIFY(!bots.Item(QStringLiteral("1")));
        QVERIFY(!bots.Remove(QStringLiteral("1")));
    }

    void add_under_present_key_fails_and_changes_nothing()
    {
        Bots bots;
        const auto first = makeBot(QStringLiteral("1"));
        QVERIFY(bots.Add(first, QStringLiteral("1")));
        QVERIFY(!bots.Add(makeBot(QStringLiteral("1")), QStringLiteral("1")));
        QCOMPARE(bots.Count(), 1);
        // Compares pointers: the key must still lead to the first bot, not to another with the
        // same ID.
        QCOMPARE(bots.Item(QStringLiteral("1")), first);
    }

    void walk_keeps_order_of_addition_after_remove()
    {
        Bots bots;
        for (const char *id : {"1", "2", "3", "4"})
            bots.Add(makeBot(QLatin1String(id)), QLatin1String(id));
        QVERIFY(bots.Remove(QStringLiteral("2")));
        auto late = makeBot(QStringLiteral("9"));
        // An Ordinal of 1 would put this bot near the front if the walk sorted by it; it still
        // comes last.
        late->setOrdinal(1);
        bots.Add(late, QStringLiteral("9"));
        QCOMPARE(walk(bots), QStringList({"1", "3", "4", "9"}));
        QVERIFY(!bots.Item(QStringLiteral("2")));
        QVERIFY(!bots.Remove(QStringLiteral("2")));
        QCOMPARE(bots.Count(), 4);
    }

    void bot_outlives_its_removal_while_a_caller_holds_it()
    {
        Bots bots;
        bots.Add(makeBot(QStringLiteral("7")), QStringLiteral("7"));
        // The shared pointer keeps the bot alive after the list has let go of it.
        const auto held = bots.Item(QStringLiteral("7"));
        bots.Remove(QStringLiteral("7"));
        QCOMPARE(held->ID(), QStringLiteral("7"));
    }
};

QTEST_APPLESS_MAIN(TestBots)
#include "tst_model_bots.moc"
