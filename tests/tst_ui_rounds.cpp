// The Rounds page: its grid and controls as they open, entering rows, and what it allows during
// a tournament or without bots.
#include "support/roundspagefixture.h"
#include "ui/tabcontrol.h"
#include "ui/updown.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// Each test gets a window opened on fresh settings and closed again, so none depends on what an
// earlier one typed. The fixture's helpers, such as cell, limits and clickRow, count rows from 1,
// while the table widget counts from 0: clickRow(2) makes currentRow() 1.
class TestRounds : public QObject, private RoundsPageFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { openOnFreshSettings(); }
    void cleanup() { closeAll(); }

    void first_start_shows_the_default_bots_with_no_limits()
    {
        QCOMPARE(grid()->columnCount(), 4);
        // Column 0 is hidden but still filled: the loop below reads the row's number from it.
        QVERIFY(grid()->isColumnHidden(0));
        QCOMPARE(grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Bot"));
        QCOMPARE(grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Min"));
        QCOMPARE(grid()->horizontalHeaderItem(3)->text(), QStringLiteral("Max"));
        QCOMPARE(grid()->columnWidth(1), 213);
        QCOMPARE(grid()->columnWidth(2), 40);
        QCOMPARE(grid()->columnWidth(3), 40);

        const QStringList names = {"DumbBot", "DiploBot", "Manchi - Angrybot", "RandBot"};
        QCOMPARE(grid()->rowCount(), names.size());
        // The row number runs from 1 for the helpers, so the name is one place lower in the list:
        // row 3 is names.at(2), "Manchi - Angrybot".
        for (int row = 1; row <= names.size(); ++row) {
            QCOMPARE(cell(row, 0), QString::number(row));
            QCOMPARE(cell(row, kNameColumn), names.at(row - 1));
            QCOMPARE(limits(row), (Limits{"0", "0", 0, 0}));
        }
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("DumbBot"));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        QCOMPARE(maxBox()->text(), QStringLiteral("0"));
        QCOMPARE(gamesBox()->text(), QStringLiteral("1"));
        QCOMPARE(roundList()->currentText(), QStringLiteral("Round #1"));
    }

    // Each place is x, y, width and height inside the tab control. A spin control starts where its
    // box ends: the min box begins at 208 and is 17 wide, so its spin is at 225.
    void controls_sit_in_their_places_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("grid") << "fgdRounds" << QRect(8, 48, 473, 185);
        QTest::newRow("bot label") << "lblBot" << QRect(32, 256, 161, 21);
        QTest::newRow("min box") << "txtMin" << QRect(208, 256, 17, 21);
        QTest::newRow("min spin") << "udMin" << QRect(225, 256, 16, 21);
        QTest::newRow("max box") << "txtMax" << QRect(304, 256, 17, 21);
        QTest::newRow("max spin") << "udMax" << QRect(321, 256, 16, 21);
        QTest::newRow("games label") << "Label1" << QRect(72, 307, 89, 21);
        QTest::newRow("games box") << "txtNumGames" << QRect(168, 304, 81, 21);
        QTest::newRow("games spin") << "udNumGames" << QRect(249, 304, 16, 21);
        QTest::newRow("round label") << "Label6" << QRect(336, 288, 121, 17);
        QTest::newRow("round list") << "cmbRound" << QRect(336, 304, 121, 21);
    }
    void controls_sit_in_their_places()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        const auto *widget = m_window->findChild<QWidget *>(name);
        QVERIFY(widget);
        // The controls sit on pages nested in the tab control, so pos() would give a place within
        // the page. mapTo adds up the offsets, and needs the tab control to be an ancestor of the
        // widget.
        const QPoint corner = widget->mapTo(child<TabControl>("SSTab1"), QPoint(0, 0));
        QCOMPARE(QRect(corner, widget->size()), place);
    }

    void grid_boxes_and_label_are_light_green()
    {
        const QColor green(192, 255, 192);
        for (const char *name : {"fgdRounds", "txtMin", "txtMax", "txtNumGames", "cmbRound"})
            QVERIFY2(child<QWidget>(name)->palette().color(QPalette::Base) == green, name);
        QCOMPARE(child<QLabel>("lblBot")->palette().color(QPalette::Window), green);
        // A label does not paint its palette's Window colour by itself, so the colour check above
        // would pass on a label that shows no green without this flag.
        QVERIFY(child<QLabel>("lblBot")->autoFillBackground());
        QCOMPARE(child<QLabel>("lblBot")->frameShape(), QFrame::Box);
    }

    void grid_cells_cannot_be_edited_in_place()
    {
        // The model counts rows from 0, so index 1 is the second bot, the one that limits(2) reads
        // at the end. visualRect answers in viewport coordinates, which is why the double click
        // goes to the viewport.
        const QRect place = grid()->visualRect(grid()->model()->index(1, kMinColumn));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::keyClick(grid(), Qt::Key_F2);
        QTest::keyClicks(grid(), QStringLiteral("5"));
        // The table's usual in-place editor is a line edit made as a child of the grid, so finding
        // none shows that the double click, F2 and typing all failed to open one.
        QVERIFY(grid()->findChildren<QLineEdit *>().isEmpty());
        QCOMPARE(limits(2), (Limits{"0", "0", 0, 0}));
    }

    void entering_a_row_by_mouse_or_keys_shows_its_bot()
    {
        setLimits(3, QStringLiteral("2"), QStringLiteral("6"));
        // Taken after the limits are set, so the later comparison shows that walking through the
        // rows writes nothing back.
        const QList<Limits> before = allLimits();

        // Row 1 puts 0 in the min box first, so the 2 read on row 3 has to come from that row and
        // cannot be left over.
        clickRow(1);
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("DumbBot"));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        clickRow(3);
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("Manchi - Angrybot"));
        QCOMPARE(minBox()->text(), QStringLiteral("2"));
        QCOMPARE(maxBox()->text(), QStringLiteral("6"));
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("RandBot"));
        QCOMPARE(maxBox()->text(), QStringLiteral("0"));
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("Manchi - Angrybot"));
        QCOMPARE(maxBox()->text(), QStringLiteral("6"));
        QCOMPARE(allLimits(), before);

        // The boxes act on the row just entered.
        typeInto(minBox(), QStringLiteral("3"));
        QCOMPARE(limits(3), (Limits{"3", "6", 3, 6}));
    }

    // EnableControls(false) locks the boxes but leaves the grid enabled, so rows can still be
    // browsed and their limits read.
    void during_a_tournament_rows_show_limits_and_change_nothing()
    {
        setLimits(2, QStringLiteral("2"), QStringLiteral("4"));
        setLimits(4, QStringLiteral("7"), QStringLiteral("7"));
        const QList<Limits> before = allLimits();
        m_window->EnableControls(false);
        QVERIFY(grid()->isEnabled());

        clickRow(2);
        QCOMPARE(grid()->currentRow(), 1);
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("DiploBot"));
        QCOMPARE(minBox()->text(), QStringLiteral("2"));
        QCOMPARE(maxBox()->text(), QStringLiteral("4"));
        clickRow(1);
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        QCOMPARE(maxBox()->text(), QStringLiteral("0"));
        // Ctrl+End jumps to the last cell, which enters row 4 by keyboard and shows its limits of
        // 7.
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("RandBot"));
        QCOMPARE(minBox()->text(), QStringLiteral("7"));
        // The box is disabled and drops the key, so it still reads 7 and the stored limits match
        // the earlier snapshot.
        QTest::keyClicks(minBox(), QStringLiteral("1"));
        QCOMPARE(minBox()->text(), QStringLiteral("7"));
        QCOMPARE(allLimits(), before);
        QCOMPARE(gamesBox()->text(), QStringLiteral("1"));
        QVERIFY(!minBox()->isEnabled());
        QVERIFY(!maxBox()->isEnabled());
    }

    void without_bots_the_boxes_change_nothing()
    {
        // The old window goes before the setting is stored, and the one opened next reads it. A
        // stored count of -1 gives no bots, as Count() shows below.
        m_window.reset();
        m_store->save(QStringLiteral("config"), QStringLiteral("iNumBots"), QStringLiteral("-1"));
        openWindow();
        QCOMPARE(m_window->setup().objBots.Count(), 0);
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(child<QLabel>("lblBot")->text(), QString());

        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->viewport()->rect().center());
        typeInto(minBox(), QStringLiteral("5"));
        QCOMPARE(maxBox()->text(), QStringLiteral("0"));
        // The box holds its number to at most 7 even with no bot behind it, so 9 becomes 7.
        typeInto(maxBox(), QStringLiteral("9"));
        QCOMPARE(maxBox()->text(), QStringLiteral("7"));
        // The backspace takes the 5 away, and the box then reads 0 instead of staying empty.
        typeInto(minBox(), QStringLiteral("\b"));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        // The spin's up button is pressed with no current row to act on; the bot count checked
        // further down must still be 0.
        QTest::mouseClick(child<UpDown>("udMin")->findChild<QToolButton *>(QStringLiteral("up")),
                          Qt::LeftButton);

        // Going to the second round and back refreshes the page with no bots to list, and the
        // headers must survive it.
        setRounds(2);
        showRound(2);
        showRound(1);
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Bot"));
        QCOMPARE(grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Min"));
        QCOMPARE(grid()->horizontalHeaderItem(3)->text(), QStringLiteral("Max"));
        QCOMPARE(m_window->setup().objBots.Count(), 0);
        // The number of games belongs to the round and not to a bot, so it is still stored: round
        // 1 is showing, and entry 0 becomes 3.
        typeInto(gamesBox(), QStringLiteral("3"));
        QCOMPARE(m_window->setup().lNumGames.at(0), 3);
    }
};

QTEST_MAIN(TestRounds)
#include "tst_ui_rounds.moc"
