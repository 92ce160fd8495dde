/*
 * Checks how settings travel between a store and a Setup, and the number parsing and rounding
 * helpers beside that. Rules about single values use a MemoryStore filled by hand with
 * "section/key" addresses, while tests that depend on the file itself use an IniSettingsStore.
 * That store is given no path here, so a SettingsSandbox is created before it and tells where the
 * file lies. Bots are compared through describe(), which flattens them to lines of text, and the
 * keys of a written file through layoutAddresses(), which is built from the same tables as the
 * stored layout.
 */
#include "model/settingsstore.h"
#include "model/setup.h"
#include "model/storedlayout.h"
#include "model/wholenumber.h"
#include "support/memorystore.h"
#include "support/settingssandbox.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTest>

namespace {

// Every section/key address of the stored layout for a store of the given number of bots.
QSet<QString> layoutAddresses(int botCount)
{
    // The bot count has its own key constant and is added apart from the section tables. As this
    // is a set, an address listed in both places would do no harm.
    QSet<QString> addresses{kConfigSection + QLatin1Char('/') + kBotCountKey};
    for (const StoredSection<Setup> &section : configurationSections())
        for (const StoredKey<Setup> &row : section.keys)
            addresses.insert(section.name + QLatin1Char('/') + row.key);
    // Bot sections are numbered from 1, so a store of 7 bots has addresses for bots 1 to 7 and a
    // key written for an eighth counts as unknown.
    for (int ordinal = 1; ordinal <= botCount; ++ordinal)
        for (const StoredKey<Bot> &row : botKeys())
            addresses.insert(botSection(ordinal) + QLatin1Char('/') + row.key);
    return addresses;
}

// Gives one line per bot as ID|ordinal|name|command|directory, in the order of the collection, so
// comparing two lists also compares order and count. The three texts go into one arg call, which
// replaces its markers in a single pass and leaves a percent sign inside a name or command alone.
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

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void empty_store_gives_defaults_and_stays_empty()
    {
        SettingsSandbox sandbox;
        IniSettingsStore store;
        Setup setup;
        readStoredSettings(store, setup);

        QCOMPARE(setup.sServerComm, QStringLiteral("aiserver -start -exit=0"));
        QCOMPARE(setup.sServerDir, QString());
        QCOMPARE(setup.lGSTO, 8);
        QCOMPARE(setup.lEOGTO, 6);
        QCOMPARE(setup.lTurnTO, 15.0);
        QCOMPARE(
            describe(setup.objBots),
            QStringList({"1|1|DumbBot|dumbbot|", "2|2|DiploBot|java -jar diplobot.jar 0 127.0.0.1 16713|",
                         "3|3|Manchi - Angrybot|javaw -jar manchi.jar -b angrybot -d 127.0.0.1:16713|",
                         "4|4|RandBot|randbot|"}));
        // The next ID is one past the last bot loaded: four default bots leave 5.
        QCOMPARE(setup.iNextID, qint16(5));
        // Reading defaults must not write them back, so the file may not come into being just by
        // starting with nothing stored.
        QVERIFY(!QFile::exists(sandbox.iniPath()));
    }

    // Five sections are stored but the count says 2, so bots 3 to 5 are passed over. The count
    // decides, not the sections found.
    void stored_count_limits_the_sections_read()
    {
        MemoryStore store;
        store.values.insert(QStringLiteral("config/iNumBots"), QStringLiteral("2"));
        for (int i = 1; i <= 5; ++i) {
            const QString section = QStringLiteral("bot%1/").arg(i);
            store.values.insert(section + QStringLiteral("sBotName"), QStringLiteral("Bot %1").arg(i));
            store.values.insert(section + QStringLiteral("sBotComm"), QStringLiteral("run%1").arg(i));
            store.values.insert(section + QStringLiteral("sBotDir"), QStringLiteral("/d%1").arg(i));
        }
        Setup setup;
        readStoredSettings(store, setup);
        QCOMPARE(describe(setup.objBots), QStringList({"1|1|Bot 1|run1|/d1", "2|2|Bot 2|run2|/d2"}));
        QCOMPARE(setup.iNextID, qint16(3));

        // A second read into a fresh Setup shows that reading neither uses up nor changes what is
        // stored.
        Setup again;
        readStoredSettings(store, again);
        QCOMPARE(describe(again.objBots), describe(setup.objBots));
    }

    // Once a count is stored the default bots no longer apply. The missing section yields a bot
    // with ID and ordinal 1 and empty texts, not the first default bot.
    void missing_section_within_count_still_makes_a_bot()
    {
        MemoryStore store;
        store.values.insert(QStringLiteral("config/iNumBots"), QStringLiteral("1"));
        Setup setup;
        readStoredSettings(store, setup);
        QCOMPARE(describe(setup.objBots), QStringList({"1|1|||"}));
    }

    // -3 is a readable number and acts like 0, which is different from an unreadable count: no
    // bots are made, the defaults stay out, and the next ID is 1.
    void negative_count_gives_no_bots()
    {
        MemoryStore store;
        store.values.insert(QStringLiteral("config/iNumBots"), QStringLiteral("-3"));
        Setup setup;
        readStoredSettings(store, setup);
        QCOMPARE(setup.objBots.Count(), 0);
        QCOMPARE(setup.iNextID, qint16(1));
    }

    void stored_numbers_are_read_by_width_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("turn time-out keeps its fraction") << "lTurnTO"
                                                          << "7.5" << 7.5;
        // A time-out held as a whole number rounds halves to the even neighbour: 2.5 goes down to
        // 2 and 3.5 goes up to 4.
        QTest::newRow("whole time-out, half to even down") << "lGSTO"
                                                           << "2.5" << 2.0;
        QTest::newRow("whole time-out, half to even up") << "lEOGTO"
                                                         << "3.5" << 4.0;
        QTest::newRow("blanks around a number") << "lGSTO"
                                                << " 12 " << 12.0;
        QTest::newRow("garbage gives the default") << "lGSTO"
                                                   << "soon" << 8.0;
        QTest::newRow("empty gives the default") << "lEOGTO"
                                                 << "" << 6.0;
        // 3000000000 is above 2147483647, the largest signed 32-bit number. The default is used
        // instead of a clamped or wrapped value.
        QTest::newRow("beyond 32 bits gives the default") << "lGSTO"
                                                          << "3000000000" << 8.0;
        QTest::newRow("garbage turn time-out") << "lTurnTO"
                                               << "1,5" << 15.0;
        // "inf" can be parsed as a double, so a successful conversion is not enough: the value
        // must be finite too.
        QTest::newRow("infinite turn time-out") << "lTurnTO"
                                                << "inf" << 15.0;
    }
    void stored_numbers_are_read_by_width()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(double, expected);
        MemoryStore store;
        store.values.insert(QStringLiteral("timeouts/") + key, stored);
        Setup setup;
        readStoredSettings(store, setup);
        // A key that is neither of the two named is taken to be lEOGTO. A row for another key
        // needs its own branch, or it would be compared with the wrong field.
        const double read = key == QLatin1String("lTurnTO") ? setup.lTurnTO
                            : key == QLatin1String("lGSTO") ? setup.lGSTO
                                                            : setup.lEOGTO;
        QCOMPARE(read, expected);
    }

    // 70000 does not fit in 16 bits, so the count is treated as unreadable and the four default
    // bots appear. Cut down to 16 bits it would have become 4464.
    void bot_count_beyond_16_bits_gives_the_defaults()
    {
        MemoryStore store;
        store.values.insert(QStringLiteral("config/iNumBots"), QStringLiteral("70000"));
        Setup setup;
        readStoredSettings(store, setup);
        QCOMPARE(setup.objBots.Count(), 4);
    }

    // These texts hold characters with a meaning in an INI file or to QSettings: a comma separates
    // list items, a semicolon starts a comment, a leading @ marks an encoded value, and unquoted
    // blanks at the ends get lost.
    void awkward_texts_survive_a_save_and_a_load_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("commas") << "java -cp a.jar,b.jar Main";
        QTest::newRow("quotes") << "bot --name \"My Bot\" 'x'";
        QTest::newRow("backslashes") << "C:\\bots\\dumb\\\\x\\n";
        QTest::newRow("equals, semicolon, hash") << "a=b; c # d";
        QTest::newRow("leading and trailing blanks") << "  spaced out  ";
        QTest::newRow("non-ASCII letters") << "Bötchen – Ærø 北";
        QTest::newRow("at sign first") << "@Variant(x)";
        QTest::newRow("only a comma") << ",";
        QTest::newRow("empty") << "";
    }
    void awkward_texts_survive_a_save_and_a_load()
    {
        QFETCH(QString, text);
        SettingsSandbox sandbox;
        {
            // The inner block ends this store's life before the next one is made, so the text read
            // below comes through a different store object.
            IniSettingsStore store;
            store.save(QStringLiteral("bot1"), QStringLiteral("sBotComm"), text);
        }
        const IniSettingsStore reloaded;
        // The fallback "absent" tells a missing key from an empty text, which matters in the row
        // that saves "".
        QCOMPARE(reloaded.read(QStringLiteral("bot1"), QStringLiteral("sBotComm"), QStringLiteral("absent")),
                 text);
    }

    // The demo writes its settings file with a shell script, away from the layout's table: every
    // key it writes must be one the program reads, or the demo would quietly run on defaults.
    void demo_settings_script_writes_keys_of_the_layout()
    {
        SettingsSandbox sandbox;
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(ROKAL_SCRIPTS_DIR "/demo-settings"),
                                              QStringLiteral(ROKAL_BUILD_DIR), sandbox.iniPath()});
        // Also false if bash cannot be started, so a machine without it fails here and not in the
        // checks of the settings. The limit is 30 seconds.
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 0);

        IniSettingsStore store;
        Setup setup;
        readStoredSettings(store, setup);
        QCOMPARE(setup.objBots.Count(), 7);
        QVERIFY(setup.sServerComm.contains(QStringLiteral("rokal-practice-server")));
        QVERIFY(setup.objBots.Item(QStringLiteral("7"))->Comm().contains(QStringLiteral("--name Golf")));
        const QSettings written(sandbox.iniPath(), QSettings::IniFormat);
        const QStringList keys = written.allKeys();
        // Takes the known addresses away from the written ones, so what is left is what the
        // program would not read. Layout keys the script leaves out are no fault.
        const QSet<QString> unknown = QSet<QString>(keys.begin(), keys.end()) - layoutAddresses(7);
        QCOMPARE(unknown, QSet<QString>());
    }

    void leading_number_of_a_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("fraction") << "12.5" << 12.5;
        // Blanks are skipped wherever they stand, even between digits, so " 1 2 . 5 s" reads as
        // 12.5 before the letter ends the number.
        QTest::newRow("blanks anywhere") << " 1 2 . 5 s" << 12.5;
        QTest::newRow("stops at a letter") << "8s" << 8.0;
        QTest::newRow("comma is no decimal point") << "7,5" << 7.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // An e without digits after it is no exponent: the number ends before it and 4 remains,
        // whereas "1e3" gives 1000.
        QTest::newRow("dangling exponent") << "4e" << 4.0;
    }
    void leading_number_of_a_text()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(leadingNumber(text), expected);
    }

    void clamped_rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("half to even down") << 12.5 << 12;
        QTest::newRow("half to even up") << 13.5 << 14;
        // Too large a value stops at the 32-bit limit here, unlike a stored time-out out of range,
        // which falls back to its default.
        QTest::newRow("above 32 bits") << 1e12 << std::numeric_limits<qint32>::max();
        QTest::newRow("below 32 bits") << -1e12 << std::numeric_limits<qint32>::min();
        // 1e999 is more than a double can hold and becomes infinity, which must clamp like any
        // large number. Converting it to an integer directly would be undefined behaviour in C++.
        QTest::newRow("infinite") << leadingNumber(QStringLiteral("1e999"))
                                  << std::numeric_limits<qint32>::max();
    }
    void clamped_rounding()
    {
        QFETCH(double, value);
        QFETCH(qint32, expected);
        QCOMPARE(roundToInt32Clamped(value), expected);
    }
};

// Provides a QCoreApplication without any graphics, so these tests run where there is no display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_model_settings.moc"
