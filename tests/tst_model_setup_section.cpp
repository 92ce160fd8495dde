// The [setup] section: the General page and the round plan kept between runs.
#include "model/configuration.h"
#include "model/settingsstore.h"
#include "model/setup.h"
#include "model/setupsection.h"
#include "support/memorystore.h"

#include <QTest>

namespace {

// Makes bots with the IDs "1" to count and matching ordinals. They are added under their ID as
// text, which is the key the tests pass to Item().
Setup setupWithBots(int count)
{
    Setup setup;
    for (int i = 1; i <= count; ++i) {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QString::number(i));
        bot->setOrdinal(static_cast<qint16>(i));
        bot->setName(QStringLiteral("Bot %1").arg(i));
        setup.objBots.Add(bot, bot->ID());
    }
    return setup;
}

// Every round's Min-Max of a bot, up to its last round with limits.
QString limitsOf(const Bot &bot)
{
    QStringList rounds;
    // Rounds are counted from 0 here, so index 0 is round 1 of the plan.
    for (qint16 round = 0; round < Bot::kRounds; ++round)
        rounds << QStringLiteral("%1-%2").arg(*bot.Min(round)).arg(*bot.Max(round));
    // A bot without limits has 0-0 in each round. Trimming these from the end gives "" for such a
    // bot, while one in the middle stays to hold its place: limits in round 2 alone read "0-0
    // 1-1".
    while (!rounds.isEmpty() && rounds.last() == QStringLiteral("0-0"))
        rounds.removeLast();
    return rounds.join(QLatin1Char(' '));
}

// Joins name, address, port, rounds and the two logging flags, the flags as 0 or 1. The number of
// games at once is not part of it, so a test of that value must look at the field itself.
QString describe(const GeneralSetup &general)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(general.sName, general.sIP, general.sPort)
        .arg(general.iRounds)
        .arg(general.bLogCenters)
        .arg(general.bLogMoves);
}

// The address is set to one that no row stores, so a result holding it shows that the start value
// was kept.
GeneralSetup startValues()
{
    GeneralSetup general;
    general.sIP = QStringLiteral("192.0.2.7");
    return general;
}

} // namespace

class TestSetupSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row stores at most one key, and the other fields must keep their start values. That also
    // shows that a bad value affects its own field and nothing else.
    void general_values_are_restored_or_fall_back_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString start = describe(startValues());
        QTest::newRow("nothing stored") << QString() << QString() << start;
        QTest::newRow("name as typed") << "sName"
                                       << "Spring Cup 2"
                                       << "Spring Cup 2|192.0.2.7|16713|1|0|0";
        QTest::newRow("address of another machine") << "sIP"
                                                    << "10.9.8.7"
                                                    << "|10.9.8.7|16713|1|0|0";
        QTest::newRow("host name") << "sIP"
                                   << "diplo.example"
                                   << "|diplo.example|16713|1|0|0";
        QTest::newRow("empty address") << "sIP"
                                       << "" << start;
        // The address is refused as a whole: the line break is not trimmed off to leave a usable
        // 10.0.0.1.
        QTest::newRow("address with a line break") << "sIP"
                                                   << "10.0.0.1\n"
                                                   << start;
        QTest::newRow("port") << "sPort"
                              << "16714"
                              << "|192.0.2.7|16714|1|0|0";
        QTest::newRow("port 0") << "sPort"
                                << "0" << start;
        // The port is kept as text but still has to be a number from 1 to 65535, so the rows try
        // 0, 65536 and trailing letters.
        QTest::newRow("port above 65535") << "sPort"
                                          << "65536" << start;
        QTest::newRow("port not a number") << "sPort"
                                           << "16713x" << start;
        QTest::newRow("rounds") << "iRounds"
                                << "100"
                                << "|192.0.2.7|16713|100|0|0";
        QTest::newRow("no rounds") << "iRounds"
                                   << "0" << start;
        QTest::newRow("too many rounds") << "iRounds"
                                         << "101" << start;
        QTest::newRow("rounds with a fraction") << "iRounds"
                                                << "2.5" << start;
        QTest::newRow("centres logged") << "bLogCenters"
                                        << "1"
                                        << "|192.0.2.7|16713|1|1|0";
        QTest::newRow("moves logged") << "bLogMoves"
                                      << "1"
                                      << "|192.0.2.7|16713|1|0|1";
        // Flags are stored as 0 or 1, and "yes" does not count as true here, although a plan file
        // accepts it.
        QTest::newRow("flag neither 0 nor 1") << "bLogMoves"
                                              << "yes" << start;
    }

    void general_values_are_restored_or_fall_back()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        MemoryStore store;
        if (!key.isEmpty())
            store.values.insert(QStringLiteral("setup/") + key, stored);
        // The start values have to be in place before the read, because readSetupSection leaves a
        // field as it finds it when the stored value is missing or invalid.
        GeneralSetup general = startValues();
        Setup setup = setupWithBots(1);
        readSetupSection(store, general, setup);
        QCOMPARE(describe(general), expected);
    }

    void games_at_once_are_restored_within_the_processors_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // The upper limit depends on the machine running the test, so the rows are worked out from
        // it. A fixed number would pass on one machine and fail on another.
        const int most = mostGamesAtOnce();
        QTest::newRow("nothing stored") << QString() << 1;
        QTest::newRow("one per processor") << QString::number(most) << most;
        // One more than the limit falls back to 1 and is not cut down to the limit, so settings
        // brought from a larger machine start with one game at a time.
        QTest::newRow("more than the processors") << QString::number(most + 1) << 1;
        QTest::newRow("none") << "0" << 1;
        QTest::newRow("not a number") << "four" << 1;
    }

    void games_at_once_are_restored_within_the_processors()
    {
        QFETCH(QString, stored);
        MemoryStore store;
        // A null text stands for "no key in the store". An empty but non-null text would be
        // stored, so a row could use it to test an empty value.
        if (!stored.isNull())
            store.values.insert(QStringLiteral("setup/iGamesAtOnce"), stored);
        GeneralSetup general = startValues();
        Setup setup = setupWithBots(1);
        readSetupSection(store, general, setup);
        // QTEST compares the field with this row's "expected" column, which is why that column is
        // not fetched above.
        QTEST(general.iGamesAtOnce, "expected");
    }

    void written_section_reads_back_the_same()
    {
        GeneralSetup general;
        general.sName = QStringLiteral("Cup");
        general.sIP = QStringLiteral("127.0.0.1");
        general.sPort = QStringLiteral("16714");
        general.iRounds = 3;
        general.bLogCenters = true;
        Setup setup = setupWithBots(3);
        // Index 0 is round 1 and index 2 is round 3. Round 2 keeps its start value in between, so
        // a lost or shifted entry would show.
        setup.lNumGames[0] = 5;
        setup.lNumGames[2] = 2;
        setup.objBots.Item("1")->setMin(0, 1);
        setup.objBots.Item("1")->setMax(0, 1);
        // Index 99 is the hundredth and last round, which makes the writer carry the limits
        // through to the very end of the plan.
        setup.objBots.Item("3")->setMax(99, 7);

        MemoryStore store;
        writeSetupSection(store, general, setup);
        // The section may write under its own name only, so saving the General page cannot
        // overwrite configuration or bot entries kept in the same store.
        for (const QString &address : store.values.keys())
            QVERIFY2(address.startsWith(QStringLiteral("setup/")), qPrintable(address));

        // Reads into objects that never held the written values. The address differs from the
        // start and the bots have no limits, so a match must come from the store.
        GeneralSetup readGeneral = startValues();
        Setup readSetup = setupWithBots(3);
        readSetupSection(store, readGeneral, readSetup);
        QCOMPARE(describe(readGeneral), describe(general));
        QCOMPARE(readSetup.lNumGames, setup.lNumGames);
        for (const QString id : {"1", "2", "3"})
            QCOMPARE(limitsOf(*readSetup.objBots.Item(id)), limitsOf(*setup.objBots.Item(id)));
        // Guards against both sides being wrong alike: 99 rounds of 0-0 and then 0-7, since
        // setting Max left Min at 0.
        QCOMPARE(limitsOf(*readSetup.objBots.Item("3")), QStringLiteral("0-0 ").repeated(99) + "0-7");
    }

    // Entries are separated by blanks and belong to rounds by position. A bad entry gives its own
    // round the start value, one game or 0-0, and must not move the entries after it.
    void invalid_plan_entries_keep_their_start_values_data()
    {
        QTest::addColumn<QString>("games");
        QTest::addColumn<QString>("limits");
        QTest::addColumn<QList<qint32>>("expectedGames");
        QTest::addColumn<QString>("expectedLimits");
        QTest::newRow("valid") << "3 1 4"
                               << "1-2 0-7" << QList<qint32>{3, 1, 4} << "1-2 0-7";
        QTest::newRow("games not numbers") << "x 0 -2 5"
                                           << "" << QList<qint32>{1, 1, 1, 5} << "";
        QTest::newRow("Min above Max") << ""
                                       << "3-1 1-1" << QList<qint32>{} << "0-0 1-1";
        // Seven copies is the most for either number. 0-8 fails by its Max and 8-8 by both, while
        // 2-2 still lands in round 3.
        QTest::newRow("more than seven copies") << ""
                                                << "0-8 8-8 2-2" << QList<qint32>{} << "0-0 0-0 2-2";
        // Four malformed entries, among them "-1" with nothing before its dash, leave rounds 1 to
        // 4 at 0-0. The good pair 2-3 goes to round 5.
        QTest::newRow("not a pair") << ""
                                    << "1 1-1-1 a-b -1 2-3" << QList<qint32>{} << "0-0 0-0 0-0 0-0 2-3";
        // 32767 is the last number a signed 16-bit count can hold. The two larger ones become 1
        // game, not 32767.
        QTest::newRow("more games than a round can count") << "32767 32768 2147483647"
                                                           << "" << QList<qint32>{32767, 1, 1} << "";
        // The store holds 101 entries for 100 rounds. The last must be ignored, as writing it
        // would go past the end of the games array.
        QTest::newRow("more rounds than the plan has")
            << QStringLiteral("2 ").repeated(101) << "" << QList<qint32>(100, 2) << "";
    }

    void invalid_plan_entries_keep_their_start_values()
    {
        QFETCH(QString, games);
        QFETCH(QString, limits);
        QFETCH(QList<qint32>, expectedGames);
        QFETCH(QString, expectedLimits);
        MemoryStore store;
        store.values.insert(QStringLiteral("setup/lNumGames"), games);
        store.values.insert(QStringLiteral("setup/sLimits1"), limits);
        GeneralSetup general;
        Setup setup = setupWithBots(1);
        readSetupSection(store, general, setup);
        // Starts from the default games of a full plan and overwrites the front with the row's
        // numbers, so a row lists just the rounds it cares about. A row may hold at most 100
        // numbers, or the copy would run over the end.
        GamesPerRound expected = Setup::filledGames();
        std::copy(expectedGames.begin(), expectedGames.end(), expected.begin());
        QCOMPARE(setup.lNumGames, expected);
        QCOMPARE(limitsOf(*setup.objBots.Item("1")), expectedLimits);
    }

    void deleting_a_bot_drops_its_limits_and_keeps_the_others()
    {
        MemoryStore store;
        Setup setup = setupWithBots(3);
        // Bot n gets a Max of n in round 1, so "0-3" further down can be recognised as the limits
        // of the former bot 3, whatever its number by then.
        for (const qint32 id : {1, 2, 3})
            setup.objBots.Item(QString::number(id))->setMax(0, id);
        // This first save leaves limits for three bots in the store. The entry for the third is
        // what the later save with two bots has to clear away.
        writeSetupSection(store, GeneralSetup(), setup);

        // Bot 2 deleted and bot 3 renamed in the configuration: bot 3 is stored as bot 2 now.
        ConfigurationEdits edits = configurationOf(setup);
        // Rows count from 0, so row 1 is bot 2. Once it is gone, bot 3 has moved up to row 1,
        // which is why the next line renames it there.
        edits.rows.removeAt(1);
        edits.rows[1].name = QStringLiteral("Renamed");
        applyConfiguration(edits, setup);
        // Both saves come after the edits are applied, so the bot sections and the limits are
        // stored under the same new numbers.
        writeStoredSettings(store, setup);
        writeSetupSection(store, GeneralSetup(), setup);

        // The next start loads two bots; a third added later has no limits of its own.
        Setup next = setupWithBots(3);
        readStoredSettings(store, next);
        QCOMPARE(next.objBots.Count(), 2);
        // Starts over with three bots to stand for a third one added later, which takes the number
        // the deleted arrangement had used.
        next = setupWithBots(3);
        GeneralSetup general;
        readSetupSection(store, general, next);
        QCOMPARE(limitsOf(*next.objBots.Item("1")), QStringLiteral("0-1"));
        // The limits followed the renamed bot to its new number. Had they stayed with the number,
        // the deleted bot's "0-2" would appear here.
        QCOMPARE(limitsOf(*next.objBots.Item("2")), QStringLiteral("0-3"));
        // Empty because the old entry for a third bot is gone. Were it still stored, the new bot
        // would take over "0-3".
        QCOMPARE(limitsOf(*next.objBots.Item("3")), QString());
    }
};

QTEST_MAIN(TestSetupSection)
#include "tst_model_setup_section.moc"
