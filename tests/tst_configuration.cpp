/*
 * Checks how the rows and texts of the configuration dialog become the program's bots and its
 * stored settings. The common path starts from startedSetup(), takes the dialog's contents from
 * configurationOf(), changes them and hands them to applyConfiguration(), which updates the Setup.
 * writeStoredSettings() then copies the Setup, not the edits, to a MemoryStore, so it has to come
 * after. Some tests read that store into a second Setup to see what the next start would find.
 * Three numbers must be kept apart throughout: a bot's ID, its ordinal and its row.
 */
#include "model/configuration.h"
#include "model/setup.h"
#include "support/memorystore.h"

#include <QTest>

#include <limits>

namespace {

// Gives one text per bot in list order, which need not be ordinal order, so a comparison checks
// both. Name, command and folder go into a single arg() call, because with separate calls a "%5"
// inside a name would be taken for a place to fill.
QStringList describe(const Bots &bots)
{
    QStringList rows;
    for (const auto &bot : bots)
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(bot->ID())
                    .arg(bot->Ordinal())
                    .arg(bot->Name(), bot->Comm(), bot->Dir());
    return rows;
}

// Here n is an ordinal and not an ID. A missing key reads as an empty text, so a section that was
// never written looks like one with three empty values; tests that care ask the store with
// contains().
QStringList storedSection(const MemoryStore &store, int n)
{
    const QString section = QStringLiteral("bot%1/").arg(n);
    return {store.values.value(section + QStringLiteral("sBotName")),
            store.values.value(section + QStringLiteral("sBotComm")),
            store.values.value(section + QStringLiteral("sBotDir"))};
}

// A set-up as the program starts on an empty store: the four default bots, IDs 1 to 4.
Setup startedSetup()
{
    MemoryStore empty;
    Setup setup;
    readStoredSettings(empty, setup);
    return setup;
}

ConfigurationRow newRow(const QString &name)
{
    // Key 0 marks a row that has no bot yet. It may occur several times in one set of edits,
    // unlike the ID of a bot.
    return {QStringLiteral("0"), name, name.toLower(), QStringLiteral("/bots/") + name};
}

} // namespace

class TestConfiguration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialog_opens_on_the_bots_in_ordinal_order()
    {
        Setup setup = startedSetup();
        setup.lTurnTO = 7.5;
        // Bots 1 and 3 trade ordinals while their places in the list stay, so the rows can only
        // come out as 3, 2, 1, 4 if the dialog sorts by ordinal.
        setup.objBots.Item(QStringLiteral("1"))->setOrdinal(3);
        setup.objBots.Item(QStringLiteral("3"))->setOrdinal(1);

        const ConfigurationEdits edits = configurationOf(setup);
        QCOMPARE(edits.serverComm, QStringLiteral("aiserver -start -exit=0"));
        QCOMPARE(edits.gsto, QStringLiteral("8"));
        QCOMPARE(edits.turnTo, QStringLiteral("7.5"));
        QCOMPARE(edits.eogto, QStringLiteral("6"));
        QStringList keys;
        for (const ConfigurationRow &row : edits.rows)
            keys << row.key + QLatin1Char(':') + row.name;
        QCOMPARE(keys, QStringList({"3:Manchi - Angrybot", "2:DiploBot", "1:DumbBot", "4:RandBot"}));
    }

    void first_confirmation_on_an_empty_store_writes_the_whole_layout()
    {
        Setup setup = startedSetup();
        MemoryStore store;
        // The edits go back unchanged, as when the dialog is confirmed without touching it.
        applyConfiguration(configurationOf(setup), setup);
        writeStoredSettings(store, setup);

        // The whole map is compared, so a key too many fails as well as one too few: 12 keys here
        // and 3 for each of the four bots.
        QMap<QString, QString> expected{{"server/sComm", "aiserver -start -exit=0"},
                                        {"server/sDir", ""},
                                        {"timeouts/lGSTO", "8"},
                                        {"timeouts/lEOGTO", "6"},
                                        {"timeouts/lTurnTO", "15"},
                                        {"timeouts/bStopServerAfterSummary", "0"},
                                        {"games/iMaxTries", "10"},
                                        {"games/bOutputToTerminal", "0"},
                                        {"games/bSameLineUp", "0"},
                                        {"relay/bRelay", "1"},
                                        {"relay/bCheckBots", "1"},
                                        {"config/iNumBots", "4"}};
        for (const auto &bot : setup.objBots) {
            const QString section = QStringLiteral("bot%1/").arg(bot->Ordinal());
            expected.insert(section + "sBotName", bot->Name());
            expected.insert(section + "sBotComm", bot->Comm());
            expected.insert(section + "sBotDir", bot->Dir());
        }
        QCOMPARE(store.values, expected);

        // Reading the store back must give the same bots. The next ID is not stored, and comes out
        // as 5 after four bots.
        Setup reloaded;
        readStoredSettings(store, reloaded);
        QCOMPARE(describe(reloaded.objBots), describe(setup.objBots));
        QCOMPARE(reloaded.iNextID, qint16(5));
    }

    void added_rows_take_consecutive_ids_top_first_and_come_last_in_list_order()
    {
        Setup setup = startedSetup();
        // A seat minimum set before the edits shows later on that a bot keeps its figures when
        // rows are put in around it.
        setup.objBots.Item(QStringLiteral("2"))->setMin(0, 3);
        ConfigurationEdits edits = configurationOf(setup);
        // The rows are now DumbBot, Upper, DiploBot, Manchi - Angrybot, RandBot, Lower. Upper
        // stands higher and takes ID 5, Lower takes 6.
        edits.rows.insert(1, newRow(QStringLiteral("Upper")));
        edits.rows.append(newRow(QStringLiteral("Lower")));
        MemoryStore store;
        applyConfiguration(edits, setup);
        writeStoredSettings(store, setup);

        // The first number is the ID, the second the ordinal. Upper is fifth in the list but has
        // ordinal 2 from its row, which moves DiploBot from 2 to 3. Rows 2 and 3 of the edits are
        // DiploBot and Manchi - Angrybot, counted from 0 after the insertion.
        QCOMPARE(describe(setup.objBots),
                 QStringList({"1|1|DumbBot|dumbbot|", "2|3|DiploBot|" + edits.rows[2].comm + "|",
                              "3|4|Manchi - Angrybot|" + edits.rows[3].comm + "|", "4|5|RandBot|randbot|",
                              "5|2|Upper|upper|/bots/Upper", "6|6|Lower|lower|/bots/Lower"}));
        QCOMPARE(setup.iNextID, qint16(7));
        QCOMPARE(setup.objBots.Item(QStringLiteral("2"))->Min(0), 3);
        // A new bot starts with no seats in any round, so adding it does not change who plays.
        for (qint16 round = 0; round < Bot::kRounds; ++round) {
            QCOMPARE(setup.objBots.Item(QStringLiteral("5"))->Min(round), 0);
            QCOMPARE(setup.objBots.Item(QStringLiteral("5"))->Max(round), 0);
        }
        // The section number follows the ordinal: bot2 holds Upper, although its ID is 5.
        QCOMPARE(storedSection(store, 2), QStringList({"Upper", "upper", "/bots/Upper"}));
        QCOMPARE(store.values.value("config/iNumBots"), QStringLiteral("6"));
    }

    void moved_row_keeps_its_bot_and_is_stored_by_its_new_place()
    {
        Setup setup = startedSetup();
        // The entry is held on to, so that the test can tell later whether the list still has this
        // same one or a new one with equal contents.
        const Bots::Entry third = setup.objBots.Item(QStringLiteral("3"));
        third->setMin(0, 1);
        third->setMax(0, 2);
        third->setMax(99, 7);
        ConfigurationEdits edits = configurationOf(setup);
        // Row index 2 goes to the top, which makes the order of the rows 3, 1, 2, 4.
        edits.rows.move(2, 0);
        MemoryStore store;
        applyConfiguration(edits, setup);
        writeStoredSettings(store, setup);

        QCOMPARE(setup.objBots.Item(QStringLiteral("3")), third);
        QCOMPARE(third->Ordinal(), qint16(1));
        QCOMPARE(third->Min(0), 1);
        QCOMPARE(third->Max(0), 2);
        QCOMPARE(third->Max(99), 7);
        QStringList listOrder;
        for (const auto &bot : setup.objBots)
            listOrder << bot->ID() + QLatin1Char('@') + QString::number(bot->Ordinal());
        // Each text is ID@ordinal. The list keeps its order by ID, and only the ordinals show the
        // move.
        QCOMPARE(listOrder, QStringList({"1@2", "2@3", "3@1", "4@4"}));
        QCOMPARE(storedSection(store, 1).first(), QStringLiteral("Manchi - Angrybot"));
        QCOMPARE(storedSection(store, 2).first(), QStringLiteral("DumbBot"));
    }

    // A limit of 0 stands for no limit. Negative numbers and texts without a number end there too,
    // while a number that is too large is cut to kMostTries.
    void tries_limit_and_output_choice_are_kept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("toTerminal");
        QTest::addColumn<qint32>("tries");
        QTest::newRow("a limit, files") << "3" << false << 3;
        QTest::newRow("no limit, terminal") << "0" << true << 0;
        QTest::newRow("negative is no limit") << "-4" << false << 0;
        QTest::newRow("past the try counter's range") << "100000" << false << kMostTries;
        QTest::newRow("no number") << "many" << false << 0;
    }
    void tries_limit_and_output_choice_are_kept()
    {
        QFETCH(QString, typed);
        QFETCH(bool, toTerminal);
        QFETCH(qint32, tries);
        Setup setup = startedSetup();
        ConfigurationEdits edits = configurationOf(setup);
        edits.maxTries = typed;
        edits.outputToTerminal = toTerminal;
        applyConfiguration(edits, setup);
        MemoryStore store;
        writeStoredSettings(store, setup);
        // The limit is already brought into range in the Setup, before it is stored, so the
        // running program and the next start agree.
        QCOMPARE(setup.iMaxTries, tries);
        Setup reloaded;
        readStoredSettings(store, reloaded);
        QCOMPARE(reloaded.iMaxTries, tries);
        QCOMPARE(reloaded.bOutputToTerminal, toTerminal);
        // The dialog shows the figure in use and not the text typed: "-4" comes back as "0".
        QCOMPARE(configurationOf(reloaded).maxTries, QString::number(tries));
    }

    // Only the first row of a key makes its bot; a repeat is passed over and the stored
    // sections stay gapless.
    void a_row_that_repeats_a_key_is_passed_over()
    {
        Setup setup = startedSetup();
        ConfigurationEdits edits = configurationOf(setup);
        // The copy goes in right below the row it repeats, so a bot that counted it would push
        // DiploBot on to ordinal 3.
        edits.rows.insert(1,
                          {QStringLiteral("1"), QStringLiteral("Copy"), QStringLiteral("copy"), QString()});
        MemoryStore store;
        applyConfiguration(edits, setup);
        writeStoredSettings(store, setup);

        QCOMPARE(setup.objBots.Count(), 4);
        QCOMPARE(setup.objBots.Item(QStringLiteral("1"))->Ordinal(), qint16(1));
        QVERIFY(setup.objBots.Item(QStringLiteral("1"))->Name() != QStringLiteral("Copy"));
        // DiploBot is in the third row but gets ordinal 2, since only rows that are taken count.
        QCOMPARE(setup.objBots.Item(QStringLiteral("2"))->Ordinal(), qint16(2));
        QCOMPARE(store.values.value(QStringLiteral("config/iNumBots")), QStringLiteral("4"));
        for (int n = 1; n <= 4; ++n)
            QVERIFY(!storedSection(store, n).contains(QStringLiteral("Copy")));
    }

    void deleted_rows_leave_the_list_and_older_sections_stay_in_the_store_data()
    {
        QTest::addColumn<QList<int>>("deletedRows");
        QTest::addColumn<QStringList>("remaining");

        // Rows to delete count from 1. What remains is ID|ordinal: without bot 2, the bots 3 and 4
        // close up to ordinals 2 and 3 but keep their IDs.
        QTest::newRow("one of four") << QList<int>{2} << QStringList({"1|1", "3|2", "4|3"});
        // Neighbours in list order: removing during the walk would skip the second.
        QTest::newRow("first two") << QList<int>{1, 2} << QStringList({"3|1", "4|2"});
        QTest::newRow("last") << QList<int>{4} << QStringList({"1|1", "2|2", "3|3"});
        QTest::newRow("every bot") << QList<int>{1, 2, 3, 4} << QStringList();
    }
    void deleted_rows_leave_the_list_and_older_sections_stay_in_the_store()
    {
        QFETCH(QList<int>, deletedRows);
        QFETCH(QStringList, remaining);

        Setup setup = startedSetup();
        // This first confirmation fills the sections bot1 to bot4, so the second one has older
        // sections to leave in place.
        MemoryStore store;
        applyConfiguration(configurationOf(setup), setup);
        writeStoredSettings(store, setup);
        const QStringList fourth = storedSection(store, 4);

        ConfigurationEdits edits = configurationOf(setup);
        // Deleting runs from the last row to the first, because removing a row shifts those below
        // it. The lists in the table must be in rising order for this to hit the right rows.
        for (qsizetype i = deletedRows.size() - 1; i >= 0; --i)
            edits.rows.removeAt(deletedRows.at(i) - 1);
        applyConfiguration(edits, setup);
        writeStoredSettings(store, setup);

        QStringList bots;
        for (const auto &bot : setup.objBots)
            bots << QStringLiteral("%1|%2").arg(bot->ID()).arg(bot->Ordinal());
        QCOMPARE(bots, remaining);
        QCOMPARE(store.values.value("config/iNumBots"), QString::number(remaining.size()));
        for (const auto &bot : setup.objBots)
            QCOMPARE(storedSection(store, bot->Ordinal()),
                     QStringList({bot->Name(), bot->Comm(), bot->Dir()}));
        // At least one bot is deleted in every row of the table, so at most three sections are
        // written again and the fourth keeps its old text. Only config/iNumBots tells that it no
        // longer counts.
        QCOMPARE(storedSection(store, 4), fourth);
        // IDs are not given out again: the next one stays 5 even when bot 4 was deleted.
        QCOMPARE(setup.iNextID, qint16(5));

        Setup reloaded;
        readStoredSettings(store, reloaded);
        // A stored count of 0 reads like an empty store, so after deleting every bot the next
        // start has the four default ones again.
        QCOMPARE(reloaded.objBots.Count(), remaining.isEmpty() ? 4 : qint32(remaining.size()));
    }

    // The same text goes into all three time-outs. Two of them are whole numbers and use the
    // column whole; the turn time-out keeps its fraction, and storedTurn is how that is written to
    // the store.
    void time_out_texts_are_read_by_their_leading_number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("whole");
        QTest::addColumn<double>("fractional");
        QTest::addColumn<QString>("storedTurn");

        // A half goes to the even neighbour: 12.5 becomes 12 but 3.5 becomes 4.
        QTest::newRow("half rounds to even below") << "12.5" << 12 << 12.5 << "12.5";
        QTest::newRow("half rounds to even above") << "3.5" << 4 << 3.5 << "3.5";
        QTest::newRow("two and a half") << "2.5" << 2 << 2.5 << "2.5";
        QTest::newRow("not a number") << "abc" << 0 << 0.0 << "0";
        QTest::newRow("empty") << "" << 0 << 0.0 << "0";
        // Blanks are dropped even between digits, so this reads as 12.75, which rounds to 13.
        QTest::newRow("blanks anywhere") << " 1 2 . 7 5 " << 13 << 12.75 << "12.75";
        QTest::newRow("trailing text") << "20 seconds" << 20 << 20.0 << "20";
        QTest::newRow("comma is not a decimal point") << "7,5" << 7 << 7.0 << "7";
        QTest::newRow("negative") << "-3" << -3 << -3.0 << "-3";
        // Large and small values must be stored as plain digits. With its default precision
        // QString::number() would turn this double into "1e+05" and lose digits of the next row.
        QTest::newRow("large whole number") << "100000" << 100000 << 100000.0 << "100000";
        QTest::newRow("large with a fraction") << "1234567.5" << 1234568 << 1234567.5 << "1234567.5";
        QTest::newRow("small fraction") << "0.0001" << 0 << 0.0001 << "0.0001";
        // Numbers outside the 32-bit range are set to its nearest end. The turn time-out is held
        // to the same range although it is a double.
        QTest::newRow("beyond 32 bits") << "99999999999" << std::numeric_limits<qint32>::max()
                                        << double(std::numeric_limits<qint32>::max()) << "2147483647";
        QTest::newRow("below 32 bits") << "-99999999999" << std::numeric_limits<qint32>::min()
                                       << double(std::numeric_limits<qint32>::min()) << "-2147483648";
        // The number is too large even for a double, and is still taken as a large number and not
        // as an unreadable text, which would give 0.
        QTest::newRow("beyond a double") << "1e999" << std::numeric_limits<qint32>::max()
                                         << double(std::numeric_limits<qint32>::max()) << "2147483647";
    }
    void time_out_texts_are_read_by_their_leading_number()
    {
        QFETCH(QString, text);
        QFETCH(qint32, whole);
        QFETCH(double, fractional);
        QFETCH(QString, storedTurn);

        Setup setup = startedSetup();
        ConfigurationEdits edits = configurationOf(setup);
        edits.gsto = edits.turnTo = edits.eogto = text;
        MemoryStore store;
        applyConfiguration(edits, setup);
        writeStoredSettings(store, setup);

        // The rounding belongs to the whole-number fields alone: 12.5 leaves 12 in these and 12.5
        // in lTurnTO.
        QCOMPARE(setup.lGSTO, whole);
        QCOMPARE(setup.lEOGTO, whole);
        QCOMPARE(setup.lTurnTO, fractional);
        QCOMPARE(store.values.value("timeouts/lGSTO"), QString::number(whole));
        QCOMPARE(store.values.value("timeouts/lEOGTO"), QString::number(whole));
        QCOMPARE(store.values.value("timeouts/lTurnTO"), storedTurn);
        // The dialog shows the time-outs as they are stored.
        const ConfigurationEdits shown = configurationOf(setup);
        QCOMPARE(shown.turnTo, storedTurn);
        QCOMPARE(shown.gsto, QString::number(whole));
    }

    void server_texts_are_taken_as_typed()
    {
        Setup setup = startedSetup();
        ConfigurationEdits edits = configurationOf(setup);
        // The blanks at both ends and the comma must survive, unlike in the time-out texts, where
        // blanks are dropped and a comma ends the number.
        edits.serverComm = QStringLiteral("  ./server -port 1, 2  ");
        edits.serverDir = QString();
        MemoryStore store;
        applyConfiguration(edits, setup);
        writeStoredSettings(store, setup);
        QCOMPARE(setup.sServerComm, edits.serverComm);
        QCOMPARE(store.values.value("server/sComm"), edits.serverComm);
        // Asks for the key itself, since value() gives an empty text for a missing key too and
        // could not tell the two apart.
        QVERIFY(store.values.contains("server/sDir"));
    }

    void new_rows_stop_taking_ids_before_the_16_bit_range_runs_out()
    {
        Setup setup = startedSetup();
        // The next ID is 32766, one below the highest a qint16 can hold, so there is room for a
        // single new bot.
        setup.iNextID = std::numeric_limits<qint16>::max() - 1;
        ConfigurationEdits edits = configurationOf(setup);
        edits.rows.append(newRow(QStringLiteral("Last")));
        edits.rows.append(newRow(QStringLiteral("Refused")));
        // DumbBot's row moves to the end, behind the refused one, to show that a refused row uses
        // up no ordinal.
        edits.rows.append(edits.rows.takeFirst());
        MemoryStore store;
        applyConfiguration(edits, setup);
        writeStoredSettings(store, setup);

        // Last takes 32766 and the counter stops at 32767. That number is not given out, as the
        // counter could not go past it. Last is the fourth row and has ordinal 4, Refused is
        // passed over, and DumbBot follows with 5.
        QCOMPARE(describe(setup.objBots).mid(4), QStringList({"32766|4|Last|last|/bots/Last"}));
        QCOMPARE(setup.objBots.Item(QStringLiteral("1"))->Ordinal(), qint16(5));
        QCOMPARE(setup.iNextID, std::numeric_limits<qint16>::max());
        QCOMPARE(store.values.value("config/iNumBots"), QStringLiteral("5"));
        QCOMPARE(storedSection(store, 5).first(), QStringLiteral("DumbBot"));
        // Five bots are stored in sections 1 to 5 without a gap, so a sixth section would mean
        // that the refused row was written after all.
        QVERIFY(!store.values.contains("bot6/sBotName"));
    }
};

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
