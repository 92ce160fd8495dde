// The configuration dialog by itself: its bots grid, the boxes beside it, the arrows, Add and
// Delete Bot, and the keys that must not close it.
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

// Drives the configuration dialog by itself and checks its grid, edit boxes and arrow buttons
// after simulated clicks and keys. openDialog fills the dialog from a new Setup or from a list of
// names; init and cleanup make and destroy the fixture around each test. The checks read a grid
// row as its key and name, such as "1:DumbBot", and the key stays with its bot when rows move.
// Selected rows count from 1, while the items of the grid count from 0.
class TestConfigDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<dlgConfig> m_dialog;
    // Made anew by init and released after the dialog, so it outlives the dialog shown during the
    // test.
    std::unique_ptr<WindowFixture> m_fixture;

    // A dialog shown by itself, filled with the bots named (or the four default bots).
    dlgConfig &openDialog(const QStringList &names = {})
    {
        // Nothing is put into this store, so the set-up read from it has the default bots:
        // DumbBot, DiploBot, Manchi - Angrybot and RandBot, keyed 1 to 4.
        MemoryStore store;
        Setup setup;
        readStoredSettings(store, setup);
        ConfigurationEdits edits = configurationOf(setup);
        if (!names.isEmpty()) {
            edits.rows.clear();
            // Keys count from 1 and the lower-case name serves as the command line: "A", "B"
            // becomes key 1 with command "a" and key 2 with command "b", both without a directory.
            for (int i = 0; i < names.size(); ++i)
                edits.rows.append({QString::number(i + 1), names.at(i), names.at(i).toLower(), QString()});
        }
        m_dialog = std::make_unique<dlgConfig>();
        m_dialog->fill(edits);
        m_dialog->show();
        m_dialog->activateWindow();
        // The focus goes to widgets of the active window, hence the wait. A failure just warns,
        // because the QVERIFY macros return without a value and cannot be used in a function that
        // returns a reference.
        if (!QTest::qWaitForWindowActive(m_dialog.get()))
            qWarning("the dialog did not become active");
        // The member keeps the ownership, so the reference holds until the next openDialog or
        // cleanup.
        return *m_dialog;
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup()
    {
        // The dialog must go while the fixture still exists, so this order matters.
        m_dialog.reset();
        m_fixture.reset();
    }

    // The dialog by itself.

    void opens_on_the_first_bot_of_the_bots_tab()
    {
        dlgConfig &dialog = openDialog();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Rokal Configuration"));
        QVERIFY(dialog.isModal());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        // It may grow and be maximised, never shrink below the size its controls were placed for.
        // (Qt gives a window with a maximise button a system menu; its close request is refused.)
        QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(dialog.minimumSize(), QSize(575, 426));
        QCOMPARE(dialog.size(), QSize(575, 426));
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(224, 224, 224));
        QCOMPARE(control<TabControl>(dialog, "tab")->currentIndex(), 0);

        const QTableWidget *bots = grid(dialog);
        // Column 0 is hidden from the user; the shown columns start at 1.
        QVERIFY(bots->isColumnHidden(0));
        QCOMPARE(bots->columnWidth(1), 107);
        QCOMPARE(bots->columnWidth(2), 213);
        QCOMPARE(bots->columnWidth(3), 187);
        QCOMPARE(bots->horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
        QCOMPARE(bots->horizontalHeaderItem(2)->text(), QStringLiteral("Command Line"));
        QCOMPARE(bots->horizontalHeaderItem(3)->text(), QStringLiteral("Directory"));
        // Cells cannot be edited in place, so a bot's text changes through the boxes beside the
        // grid.
        QCOMPARE(bots->editTriggers(), QAbstractItemView::NoEditTriggers);

        QCOMPARE(selectedRow(dialog), 1);
        QCOMPARE(editBoxes(dialog), QStringList({"DumbBot", "dumbbot", ""}));
        QVERIFY(!upEnabled(dialog));
        QVERIFY(downEnabled(dialog));
        QVERIFY(control<QToolButton>(dialog, "cmdUp")->text().isEmpty());
        QCOMPARE(control<QToolButton>(dialog, "cmdUp")->arrowType(), Qt::UpArrow);
        QCOMPARE(control<QToolButton>(dialog, "cmdDown")->arrowType(), Qt::DownArrow);
    }

    // An arrow is on when there is a neighbour on its side: row 4 of four can go up but not down,
    // and a single bot can do neither.
    void arrows_follow_the_selected_row_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");

        const QStringList four{"A", "B", "C", "D"};
        QTest::newRow("first of four") << four << 1 << false << true;
        QTest::newRow("middle") << four << 2 << true << true;
        QTest::newRow("last of four") << four << 4 << true << false;
        QTest::newRow("single bot") << QStringList{"Only"} << 1 << false << false;
    }
    void arrows_follow_the_selected_row()
    {
        QFETCH(QStringList, names);
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(bool, down);

        dlgConfig &dialog = openDialog(names);
        clickRow(dialog, row);
        QCOMPARE(selectedRow(dialog), row);
        // Rows count from 1 and the list from 0, so clicking row 4 must show names.at(3), "D".
        QCOMPARE(editBoxes(dialog).first(), names.at(row - 1));
        QCOMPARE(upEnabled(dialog), up);
        QCOMPARE(downEnabled(dialog), down);
    }

    // The boxes must be written to the row being left before they are filled from the new one. In
    // the other order "Renamed" would be lost or land in row 3.
    void an_edit_reaches_its_row_before_another_row_is_shown()
    {
        dlgConfig &dialog = openDialog();
        typeInto(dialog, "txtBotName", QStringLiteral("Renamed"));
        typeInto(dialog, "txtBotDir", QStringLiteral("/opt/dumb"));
        clickRow(dialog, 3);
        QCOMPARE(rows(dialog), QStringList({"1:Renamed", "2:DiploBot", "3:Manchi - Angrybot", "4:RandBot"}));
        QCOMPARE(grid(dialog)->item(0, 3)->text(), QStringLiteral("/opt/dumb"));
        QCOMPARE(editBoxes(dialog).first(), QStringLiteral("Manchi - Angrybot"));
    }

    void down_and_up_carry_the_row_its_key_and_a_pending_edit()
    {
        dlgConfig &dialog = openDialog();
        // The arrow buttons do not take the focus, so the typed name is still only in its box.
        typeInto(dialog, "txtBotName", QStringLiteral("Moved"));
        // One click has three effects in turn: the pending name goes into row 1, rows 1 and 2
        // change places with their keys, and the selection follows the moved bot to row 2.
        click(dialog, "cmdDown");
        QCOMPARE(rows(dialog), QStringList({"2:DiploBot", "1:Moved", "3:Manchi - Angrybot", "4:RandBot"}));
        QCOMPARE(selectedRow(dialog), 2);
        QCOMPARE(editBoxes(dialog), QStringList({"Moved", "dumbbot", ""}));
        QVERIFY(upEnabled(dialog));
        QVERIFY(downEnabled(dialog));

        // Two more moves take key 1 from row 2 to row 4, where Down goes off. One Up then brings
        // it back to row 3.
        click(dialog, "cmdDown");
        click(dialog, "cmdDown");
        QCOMPARE(rows(dialog), QStringList({"2:DiploBot", "3:Manchi - Angrybot", "4:RandBot", "1:Moved"}));
        QVERIFY(!downEnabled(dialog));
        click(dialog, "cmdUp");
        QCOMPARE(selectedRow(dialog), 3);
        QCOMPARE(rows(dialog), QStringList({"2:DiploBot", "3:Manchi - Angrybot", "1:Moved", "4:RandBot"}));
    }

    // Key 0 stands for a row that has no bot behind it yet. Several rows may hold it at once, so
    // it does not identify a row.
    void add_bot_appends_an_empty_row_keyed_0_and_edits_it()
    {
        dlgConfig &dialog = openDialog();
        clickRow(dialog, 2);
        click(dialog, "cmdAddBot");
        QCOMPARE(rows(dialog).size(), 5);
        QCOMPARE(rows(dialog).last(), QStringLiteral("0:"));
        QCOMPARE(selectedRow(dialog), 5);
        QCOMPARE(editBoxes(dialog), QStringList({"", "", ""}));
        // Row 5 has four rows above it, yet Up is off too: right after Add both arrows are off,
        // unlike after a click on a last row.
        QVERIFY(!upEnabled(dialog));
        QVERIFY(!downEnabled(dialog));
        QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(dialog, "txtBotName"));

        QTest::keyClicks(control<QLineEdit>(dialog, "txtBotName"), QStringLiteral("Newcomer"));
        // The second Add must first save "Newcomer" into row 5, or the new empty row would take
        // its place in the boxes and the name would be gone.
        click(dialog, "cmdAddBot");
        QCOMPARE(rows(dialog).mid(4), QStringList({"0:Newcomer", "0:"}));
        QCOMPARE(selectedRow(dialog), 6);
    }

    // The row that closes the gap is selected, so the number stays: after deleting row 2, row 2 is
    // Manchi - Angrybot. Below the last row there is nothing, so deleting row 4 selects row 3.
    void delete_bot_closes_the_gap_and_selects_the_next_row_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("selected");

        QTest::newRow("row 2 of 4") << 2 << QStringList({"1:DumbBot", "3:Manchi - Angrybot", "4:RandBot"})
                                    << 2;
        QTest::newRow("first row") << 1 << QStringList({"2:DiploBot", "3:Manchi - Angrybot", "4:RandBot"})
                                   << 1;
        QTest::newRow("last row") << 4 << QStringList({"1:DumbBot", "2:DiploBot", "3:Manchi - Angrybot"})
                                  << 3;
    }
    void delete_bot_closes_the_gap_and_selects_the_next_row()
    {
        QFETCH(int, row);
        QFETCH(QStringList, remaining);
        QFETCH(int, selected);

        dlgConfig &dialog = openDialog();
        clickRow(dialog, row);
        // A pending edit of the deleted bot must not land in any row that stays.
        typeInto(dialog, "txtBotName", QStringLiteral("Doomed"));
        click(dialog, "cmdDelBot");
        QCOMPARE(rows(dialog), remaining);
        QCOMPARE(selectedRow(dialog), selected);
        // Takes the text after the first colon, the name: "3:Manchi - Angrybot" gives "Manchi -
        // Angrybot". The box must show it instead of "Doomed".
        QCOMPARE(editBoxes(dialog).first(), remaining.at(selected - 1).section(QLatin1Char(':'), 1));
        // Three rows remain, so selected row 1 allows Down, row 2 both and row 3 Up.
        QCOMPARE(upEnabled(dialog), selected > 1);
        QCOMPARE(downEnabled(dialog), selected < remaining.size());
    }

    void with_no_bot_rows_only_add_bot_changes_the_grid()
    {
        dlgConfig &dialog = openDialog({"Only"});
        click(dialog, "cmdDelBot");
        QCOMPARE(grid(dialog)->rowCount(), 0);
        QCOMPARE(editBoxes(dialog), QStringList({"", "", ""}));
        QVERIFY(!upEnabled(dialog));
        QVERIFY(!downEnabled(dialog));

        // There is no row to take this text. Neither typing nor the three buttons may make a row,
        // and the header must keep its own text.
        typeInto(dialog, "txtBotName", QStringLiteral("Nowhere"));
        click(dialog, "cmdDelBot");
        click(dialog, "cmdUp");
        click(dialog, "cmdDown");
        QCOMPARE(grid(dialog)->rowCount(), 0);
        QCOMPARE(grid(dialog)->horizontalHeaderItem(1)->text(), QStringLiteral("Name"));

        // The new row must come up blank, without the "Nowhere" typed while the grid was empty.
        click(dialog, "cmdAddBot");
        QCOMPARE(rows(dialog), QStringList({"0:"}));
        QCOMPARE(selectedRow(dialog), 1);
    }

    void enter_and_escape_do_not_close_it_data()
    {
        QTest::addColumn<QByteArray>("focus");
        QTest::newRow("bot name") << QByteArray("txtBotName");
        QTest::newRow("grid") << QByteArray("fgdBots");
        QTest::newRow("time-out box") << QByteArray("txtlGSTO");
    }
    // A plain QDialog rejects itself on Escape and clicks its default button on Enter, so the
    // dialog has to stop both, wherever the focus is.
    void enter_and_escape_do_not_close_it()
    {
        QFETCH(QByteArray, focus);
        dlgConfig &dialog = openDialog();
        auto *focused = control<QWidget>(dialog, focus.constData());
        focused->setFocus();
        // Return is the main key and Enter the one on the keypad; Qt gives them separate codes.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(focused, key);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.bOkay);
        // Four rows still there means that Enter did not press Add Bot or Delete Bot either.
        QCOMPARE(rows(dialog).size(), 4);
        // close() sends a close event, which the dialog has to refuse to stay visible.
        dialog.close();
        QVERIFY(dialog.isVisible());
    }
};

// Runs init and cleanup around each data row too, so no row sees the dialog of the one before.
QTEST_MAIN(TestConfigDialog)
#include "tst_ui_config.moc"
