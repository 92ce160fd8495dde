// The configuration dialog opened from the main window: what OK stores and shows on the
// Rounds page, and what Cancel leaves as it was.
#include "model/configuration.h"
#include "model/settingsstore.h"
#include "model/setup.h"
#include "support/configdialog.h"
#include "support/memorystore.h"
#include "support/windowfixture.h"
#include "ui/dlgconfig.h"
#include "ui/roundspage.h"
#include "ui/tabcontrol.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Opens the configuration dialog with the main window's button, works it through its controls and
// compares the set-up, the stored settings and the Rounds grid afterwards. roundTrip carries this:
// it queues the steps, clicks the button and comes back when the modal dialog has closed. describe
// and roundsGridRows turn bots and grid rows into text, so that one comparison covers order and
// content. A bot reads ID|Ordinal|Name|Comm|Dir|Min|Max, such as "5|5|Alpha|alpha --fast||0|0",
// with -1 for a limit that has no value.
QStringList describe(const Bots &bots)
{
    QStringList texts;
    // The lines keep the order of the collection and are not sorted by Ordinal, so a moved bot
    // stays in its line and shows a new second field.
    for (const auto &bot : bots)
        texts << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(bot->ID())
                     .arg(bot->Ordinal())
                     .arg(bot->Name(), bot->Comm(), bot->Dir())
                     .arg(bot->Min(0).value_or(-1))
                     .arg(bot->Max(0).value_or(-1));
    return texts;
}

// A row reads ID|name|minimum|maximum, as in "3|Manchi - Angrybot|1|3". A missing cell gives an
// empty text, so the three bars are there in any case.
QStringList roundsGridRows(const frmRokal &window)
{
    QStringList texts;
    const QTableWidget *rounds = window.roundsPage()->fgdRounds;
    for (int row = 0; row < rounds->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << (rounds->item(row, column) ? rounds->item(row, column)->text() : QString());
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

} // namespace

// The set-up and the stored settings last through one test, so a second roundTrip sees what the
// first one left. init gives the next test a new fixture.
class TestConfigStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<dlgConfig> m_dialog;
    std::unique_ptr<WindowFixture> m_fixture;

    frmRokal &window() { return *m_fixture->window; }
    Setup &setup() { return m_fixture->window->setup(); }

    // Clicks Configuration on the main window and runs the steps on the modal dialog once it is
    // up. Steps that fail and leave it open are followed by a forced close, so the test goes on.
    // Returns the dialog, which the round trip must have destroyed by then.
    QPointer<dlgConfig> roundTrip(const Steps &steps)
    {
        // Written by the timer callback and read after the click, so both sides share it. The
        // QPointer inside turns null when the dialog is destroyed.
        auto opened = std::make_shared<QPointer<dlgConfig>>();
        // The function queues itself again, so its closure holds the pointer to itself. That is a
        // cycle, which setting the function to null after the click breaks.
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [steps, opened, attempt](int remaining) {
            // Null while no modal widget is up, and null for one of another type. Both cases are
            // tried again 10 ms later.
            auto *dialog = qobject_cast<dlgConfig *>(QApplication::activeModalWidget());
            if (!dialog) {
                if (remaining > 0)
                    QTimer::singleShot(10, [attempt, remaining] { (*attempt)(remaining - 1); });
                else
                    qWarning("the configuration dialog never opened");
                return;
            }
            *opened = dialog;
            // The steps type and move the focus, which needs an active window.
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                qWarning("the configuration dialog did not become active");
            steps(*dialog);
            // The steps may have ended in the dialog's destruction, so the guarded pointer is
            // tested before the dialog is touched. A QCOMPARE that fails in the steps leaves them
            // early, before OK or Cancel; without the forced close the click below would not
            // return.
            if (*opened && dialog->isVisible()) {
                qWarning("the steps left the dialog open; closing it");
                dialog->done(QDialog::Rejected);
            }
        };
        // Queued before the click, because the click blocks while the dialog runs and the timer
        // then fires in the dialog's own event loop. 500 further tries, 10 ms apart, give it about
        // five seconds to appear.
        QTimer::singleShot(0, [attempt] { (*attempt)(500); });
        QTest::mouseClick(m_fixture->child<QPushButton>("cmdConfigure"), Qt::LeftButton);
        *attempt = nullptr;
        return *opened;
    }

    // The raw content of the file that QSettings uses for this name, for comparing byte by byte. A
    // file that cannot be opened gives an empty array, so a caller first checks that there is
    // something to compare.
    QByteArray storedBytes() const
    {
        QFile ini(QSettings(QSettings::IniFormat, QSettings::UserScope, "rokal", "rokal").fileName());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup()
    {
        m_dialog.reset();
        m_fixture.reset();
    }

    // The round trip through the main window.

    void first_ok_on_an_empty_store_writes_the_whole_layout()
    {
        // Taken before the dialog opens, as OK without an edit must leave the same bots in the
        // set-up and in the store.
        const QStringList started = describe(setup().objBots);
        const QPointer<dlgConfig> dialog = roundTrip([](dlgConfig &dlg) { click(dlg, "OKButton"); });
        QVERIFY(dialog.isNull());

        QSettings stored(QSettings::IniFormat, QSettings::UserScope, "rokal", "rokal");
        QCOMPARE(stored.value("server/sComm").toString(), QStringLiteral("aiserver -start -exit=0"));
        // Only the key is asked for here, whatever directory it holds.
        QVERIFY(stored.contains("server/sDir"));
        QCOMPARE(stored.value("timeouts/lGSTO").toString(), QStringLiteral("8"));
        QCOMPARE(stored.value("timeouts/lTurnTO").toString(), QStringLiteral("15"));
        QCOMPARE(stored.value("timeouts/lEOGTO").toString(), QStringLiteral("6"));
        // The count tells how many sections hold bots; the sections are numbered from 1, bot1 to
        // bot4 here.
        QCOMPARE(stored.value("config/iNumBots").toString(), QStringLiteral("4"));
        QCOMPARE(stored.value("bot3/sBotName").toString(), QStringLiteral("Manchi - Angrybot"));
        QCOMPARE(stored.value("bot4/sBotComm").toString(), QStringLiteral("randbot"));

        // Reads the settings back the way the program does, into a separate Setup, so that nothing
        // still in memory can stand in for a key that was not written.
        IniSettingsStore store;
        Setup reloaded;
        readStoredSettings(store, reloaded);
        QCOMPARE(describe(reloaded.objBots), started);
        QCOMPARE(describe(setup().objBots), started);
    }

    // Rows with key 0 get their IDs on OK, from the top down: the defaults hold 1 to 4, so Alpha
    // gets 5, Beta 6, and iNextID moves on to 7.
    void added_bots_take_consecutive_ids_top_first()
    {
        roundTrip([](dlgConfig &dialog) {
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotName", QStringLiteral("Alpha"));
            typeInto(dialog, "txtBotComm", QStringLiteral("alpha --fast"));
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotName", QStringLiteral("Beta"));
            click(dialog, "OKButton");
        });
        // mid(4) skips the four default bots.
        QCOMPARE(describe(setup().objBots).mid(4),
                 QStringList({"5|5|Alpha|alpha --fast||0|0", "6|6|Beta|||0|0"}));
        QCOMPARE(setup().iNextID, qint16(7));
        QCOMPARE(roundsGridRows(window()).mid(4), QStringList({"5|Alpha|0|0", "6|Beta|0|0"}));
    }

    // An ID is drawn on OK and not on Add, so a row deleted before OK leaves iNextID at 5.
    void a_row_added_and_deleted_again_uses_no_id()
    {
        roundTrip([](dlgConfig &dialog) {
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotName", QStringLiteral("Fleeting"));
            click(dialog, "cmdDelBot");
            QCOMPARE(rows(dialog).size(), 4);
            click(dialog, "OKButton");
        });
        QCOMPARE(setup().objBots.Count(), 4);
        QCOMPARE(setup().iNextID, qint16(5));

        // The next bot that is really added must get the 5 that "Fleeting" did not use.
        roundTrip([](dlgConfig &dialog) {
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotName", QStringLiteral("Lasting"));
            click(dialog, "OKButton");
        });
        QCOMPARE(describe(setup().objBots).last(), QStringLiteral("5|5|Lasting|||0|0"));
    }

    // A name or a command line keeps a row; a directory alone or a name of blanks does not.
    void ok_drops_rows_with_neither_name_nor_command_line_data()
    {
        QTest::addColumn<Steps>("edit");
        QTest::addColumn<QStringList>("added");

        QTest::newRow("added and left empty")
            << Steps([](dlgConfig &dialog) { click(dialog, "cmdAddBot"); }) << QStringList();
        QTest::newRow("added with a directory only") << Steps([](dlgConfig &dialog) {
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotDir", QStringLiteral("/tmp"));
        }) << QStringList();
        QTest::newRow("added with blanks only") << Steps([](dlgConfig &dialog) {
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotName", QStringLiteral("  "));
        }) << QStringList();
        QTest::newRow("an empty row between two named ones") << Steps([](dlgConfig &dialog) {
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotName", QStringLiteral("Alpha"));
            click(dialog, "cmdAddBot");
            // The row of the Add before this one stays empty. It is dropped without a gap in the
            // numbers: Alpha gets 5 and the nameless bot with command "beta" gets 6.
            click(dialog, "cmdAddBot");
            typeInto(dialog, "txtBotComm", QStringLiteral("beta"));
        }) << QStringList({"5|5|Alpha|||0|0", "6|6||beta||0|0"});
    }
    void ok_drops_rows_with_neither_name_nor_command_line()
    {
        QFETCH(Steps, edit);
        QFETCH(QStringList, added);
        roundTrip([edit](dlgConfig &dialog) {
            edit(dialog);
            click(dialog, "OKButton");
        });
        QCOMPARE(describe(setup().objBots).mid(4), added);
        // Dropped rows draw no ID: with nothing added iNextID stays 5, with two bots added it is 7
        // and the stored count is 6.
        QCOMPARE(setup().iNextID, qint16(5 + added.size()));
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, "rokal", "rokal");
        QCOMPARE(stored.value("config/iNumBots").toString(), QString::number(4 + added.size()));
    }

    void moving_row_3_to_row_1_keeps_its_bot_and_stores_it_first()
    {
        // The limits are set on the bot itself. The dialog's rows carry just key, name, command
        // line and directory, so OK has to keep the 1 and 3 from the existing bot.
        const Bots::Entry third = setup().objBots.Item(QStringLiteral("3"));
        third->setMin(0, 1);
        third->setMax(0, 3);
        roundTrip([](dlgConfig &dialog) {
            clickRow(dialog, 3);
            click(dialog, "cmdUp");
            click(dialog, "cmdUp");
            click(dialog, "OKButton");
        });
        // Looked up by ID, which a move does not change: key 3 must still lead to the entry
        // fetched before.
        QCOMPARE(setup().objBots.Item(QStringLiteral("3")), third);
        // IDs stay and Ordinals follow the rows: Manchi - Angrybot goes from 3 to 1, DumbBot to 2
        // and DiploBot to 3. The collection keeps its order, while the stored sections and the
        // Rounds grid go by Ordinal.
        QCOMPARE(
            describe(setup().objBots),
            QStringList({"1|2|DumbBot|dumbbot||0|0",
                         "2|3|DiploBot|" + setup().objBots.Item("2")->Comm() + "||0|0",
                         "3|1|Manchi - Angrybot|" + third->Comm() + "||1|3", "4|4|RandBot|randbot||0|0"}));
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, "rokal", "rokal");
        QCOMPARE(stored.value("bot1/sBotName").toString(), QStringLiteral("Manchi - Angrybot"));
        QCOMPARE(stored.value("bot2/sBotName").toString(), QStringLiteral("DumbBot"));
        QCOMPARE(roundsGridRows(window()).first(), QStringLiteral("3|Manchi - Angrybot|1|3"));
    }

    void deleting_one_of_four_stores_three_and_leaves_section_4()
    {
        // Writes four sections first, so that there is a bot4 to be left behind.
        roundTrip([](dlgConfig &dialog) { click(dialog, "OKButton"); });
        roundTrip([](dlgConfig &dialog) {
            clickRow(dialog, 2);
            click(dialog, "cmdDelBot");
            click(dialog, "OKButton");
        });
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, "rokal", "rokal");
        QCOMPARE(stored.value("config/iNumBots").toString(), QStringLiteral("3"));
        // The bots below the deleted one move up a section, RandBot from 4 to 3. Section 4 keeps
        // its old content but lies beyond the count of 3.
        QCOMPARE(stored.value("bot2/sBotName").toString(), QStringLiteral("Manchi - Angrybot"));
        QCOMPARE(stored.value("bot3/sBotName").toString(), QStringLiteral("RandBot"));
        QCOMPARE(stored.value("bot4/sBotName").toString(), QStringLiteral("RandBot"));
        QCOMPARE(setup().objBots.Count(), 3);
        // The deleted ID finds nothing; it is not handed to the bot that moved up.
        QVERIFY(!setup().objBots.Item(QStringLiteral("2")));
        QCOMPARE(roundsGridRows(window()).size(), 3);
    }

    // The same text goes into all three boxes. The turn time-out keeps its fraction, 12.5, the
    // other two are cut to 12, and text that is no number reads as 0.
    void time_out_boxes_are_read_back_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint32>("whole");
        QTest::addColumn<double>("turn");
        QTest::addColumn<QString>("storedTurn");
        QTest::newRow("twelve and a half") << "12.5" << 12 << 12.5 << "12.5";
        QTest::newRow("not a number") << "abc" << 0 << 0.0 << "0";
    }
    void time_out_boxes_are_read_back()
    {
        QFETCH(QString, typed);
        QFETCH(qint32, whole);
        QFETCH(double, turn);
        QFETCH(QString, storedTurn);

        roundTrip([typed](dlgConfig &dialog) {
            // Brings the third tab to the front, since the boxes typed into next must be on view
            // to take the focus.
            control<TabControl>(dialog, "tab")->setCurrentIndex(2);
            for (const char *box : {"txtlGSTO", "txtlTurnTO", "txtlEOGTO"})
                typeInto(dialog, box, typed);
            click(dialog, "OKButton");
        });
        QCOMPARE(setup().lGSTO, whole);
        QCOMPARE(setup().lTurnTO, turn);
        QCOMPARE(setup().lEOGTO, whole);
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, "rokal", "rokal");
        QCOMPARE(stored.value("timeouts/lGSTO").toString(), QString::number(whole));
        QCOMPARE(stored.value("timeouts/lTurnTO").toString(), storedTurn);
        QCOMPARE(stored.value("timeouts/lEOGTO").toString(), QString::number(whole));
    }

    void the_dialog_opens_at_its_last_size_in_the_next_run()
    {
        const QSize size(800, 600);
        roundTrip([size](dlgConfig &dialog) {
            dialog.resize(size);
            // The window system may apply the new size later, so it is polled for; cancelling too
            // early could store the old size.
            QTRY_COMPARE(dialog.size(), size);
            // Cancel drops the edits but not the size, which is remembered either way.
            click(dialog, "CancelButton");
        });
        m_fixture->reopen();
        QSize opened;
        roundTrip([&opened](dlgConfig &dialog) {
            // Read within the steps, because the dialog is gone once roundTrip returns.
            opened = dialog.size();
            click(dialog, "CancelButton");
        });
        QCOMPARE(opened, size);
    }

    void cancel_after_every_kind_of_edit_changes_nothing()
    {
        // An OK comes first, so that there is a file to compare with and a name, "First", that
        // differs from the defaults.
        roundTrip([](dlgConfig &dialog) {
            typeInto(dialog, "txtBotName", QStringLiteral("First"));
            click(dialog, "OKButton");
        });
        // This limit is in the set-up but was not stored. Cancel must neither reset it nor write
        // it.
        setup().objBots.Item(QStringLiteral("4"))->setMax(0, 2);
        const QStringList bots = describe(setup().objBots);
        const QStringList grid = roundsGridRows(window());
        const QByteArray stored = storedBytes();
        QVERIFY(!stored.isEmpty());

        const QPointer<dlgConfig> dialog = roundTrip([](dlgConfig &dlg) {
            click(dlg, "cmdAddBot");
            typeInto(dlg, "txtBotName", QStringLiteral("Extra"));
            clickRow(dlg, 2);
            click(dlg, "cmdDelBot");
            // With DiploBot deleted, row 3 is RandBot. It moves up to row 2 and gets the changed
            // command line there.
            clickRow(dlg, 3);
            click(dlg, "cmdUp");
            typeInto(dlg, "txtBotComm", QStringLiteral("changed"));
            typeInto(dlg, "txtsComm", QStringLiteral("other-server"));
            typeInto(dlg, "txtlGSTO", QStringLiteral("99"));
            click(dlg, "CancelButton");
        });
        QVERIFY(dialog.isNull());
        QCOMPARE(describe(setup().objBots), bots);
        // "Extra" was in the grid for a while but drew no ID.
        QCOMPARE(setup().iNextID, qint16(5));
        QCOMPARE(setup().sServerComm, QStringLiteral("aiserver -start -exit=0"));
        QCOMPARE(setup().lGSTO, 8);
        QCOMPARE(roundsGridRows(window()), grid);
        QCOMPARE(storedBytes(), stored);

        // The next opening starts from the set-up, not from the cancelled edits.
        roundTrip([](dlgConfig &dlg) {
            QCOMPARE(rows(dlg), QStringList({"1:First", "2:DiploBot", "3:Manchi - Angrybot", "4:RandBot"}));
            QCOMPARE(control<QLineEdit>(dlg, "txtlGSTO")->text(), QStringLiteral("8"));
            click(dlg, "CancelButton");
        });
    }
};

QTEST_MAIN(TestConfigStore)
#include "tst_ui_config_store.moc"
