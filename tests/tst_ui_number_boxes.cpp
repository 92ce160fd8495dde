/*
 * Checks how four number boxes on two tab pages react to clicks, Tab, arrow keys and the mouse
 * wheel, along with the labels, the grid's Tab handling and the window icon. The box tests share
 * one table, boxes_data, which gives a box's name, its bounds and an expected result. Each of them
 * first calls showBox, which brings up the right page and puts the focus elsewhere, and then sends
 * input events. A new window is built before each test and each data row.
 */
#include "support/windowfixture.h"
#include "ui/tabcontrol.h"
#include "ui/wholenumberbox.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

// The set-up's number boxes behave like every other number box on the desktop, and the window
// is found and read like other programs'.
class TestNumberBoxes : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

    template <typename T> T *child(const char *name) const { return m_fixture->child<T>(name); }
    // Shows the page the box is on and the box with the given text, without focus.
    WholeNumberBox *showBox(const QString &name, const QString &text)
    {
        WholeNumberBox *box = child<WholeNumberBox>(qPrintable(name));
        // The rounds box is on the first page and the other boxes are on the second. A box on a
        // hidden page could take neither focus nor clicks.
        child<TabControl>("SSTab1")->setCurrentIndex(name == QLatin1String("txtRounds") ? 0 : 1);
        // The box must gain focus through the test's own click or key, because gaining it is what
        // selects the number.
        child<TabControl>("SSTab1")->setFocus();
        box->setText(text);
        return box;
    }
    // Called by the _data slots below. It is not a slot itself, so Qt Test does not run it as a
    // test.
    void boxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lowest");
        QTest::addColumn<QString>("highest");
        // What "3" then, with the cursor after it, "2" give: 32, or the highest where that is above it.
        QTest::addColumn<QString>("twoDigits");
        QTest::newRow("Number of Rounds") << "txtRounds"
                                          << "1"
                                          << "100"
                                          << "32";
        QTest::newRow("Number of Games") << "txtNumGames"
                                         << "1"
                                         << "32767"
                                         << "32";
        QTest::newRow("Min") << "txtMin"
                             << "0"
                             << "7"
                             << "7";
        QTest::newRow("Max") << "txtMax"
                             << "0"
                             << "7"
                             << "7";
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(m_fixture->window.get()));
    }
    void cleanup() { m_fixture.reset(); }

    void a_click_selects_the_number_so_typing_replaces_it_data() { boxes_data(); }
    void a_click_selects_the_number_so_typing_replaces_it()
    {
        QFETCH(QString, name);
        WholeNumberBox *box = showBox(name, QStringLiteral("1"));
        // The press lands near the left edge, which would put the cursor before the 1. If the
        // click did not select the number, typing 3 would give 31 and not 3.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, box->height() / 2));
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("3"));
        QCOMPARE(box->text(), QStringLiteral("3"));
        // Once it has focus, a click places the cursor as usual.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
        // The cursor is now after the 3, so the box reads 32. That is within the bounds of the
        // rounds and games boxes, but Min and Max stop at 7 and correct it to 7.
        QTest::keyClicks(box, QStringLiteral("2"));
        QTEST(box->text(), "twoDigits");
    }

    void tabbing_in_selects_the_number_data() { boxes_data(); }
    void tabbing_in_selects_the_number()
    {
        QFETCH(QString, name);
        WholeNumberBox *box = showBox(name, QStringLiteral("1"));
        // Walks back along the focus chain to the nearest visible widget that accepts Tab focus,
        // so that one Tab from there lands on the box. The chain is circular and also holds hidden
        // widgets and ones that Tab skips.
        QWidget *before = box->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible())
            before = before->previousInFocusChain();
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("4"));
        QCOMPARE(box->text(), QStringLiteral("4"));
    }

    void up_down_and_the_wheel_step_within_the_bounds_data() { boxes_data(); }
    void up_down_and_the_wheel_step_within_the_bounds()
    {
        QFETCH(QString, name);
        QFETCH(QString, lowest);
        QFETCH(QString, highest);
        WholeNumberBox *box = showBox(name, QStringLiteral("2"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->text(), QStringLiteral("3"));
        // Four steps down from 3 are enough to pass both lower bounds: a box that starts at 0 gets
        // there in three and one that starts at 1 in two, so the remaining steps must change
        // nothing.
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->text(), lowest);

        // Qt reports wheel turns in eighths of a degree, so 120 is one usual notch of 15 degrees,
        // positive when turned away from the user. sendEvent delivers the event before it returns,
        // so the text can be compared right after.
        const auto wheel = [box](int delta) {
            const QPointF at(box->width() / 2.0, box->height() / 2.0);
            QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &event);
        };
        wheel(120);
        QCOMPARE(box->text(), QString::number(lowest.toInt() + 1));
        box->setText(highest);
        wheel(120);
        QCOMPARE(box->text(), highest);
        // At the upper bound the extra notch up was ignored and not stored, so one notch down
        // moves straight to the bound less one, such as 99 for the rounds box.
        wheel(-120);
        QCOMPARE(box->text(), QString::number(highest.toLongLong() - 1));
        // After a step the next digit typed replaces the number.
        QTest::keyClicks(box, QStringLiteral("5"));
        QCOMPARE(box->text(), QStringLiteral("5"));
    }

    // The buddy link ties a label to its box, so that a shortcut in the label, or assistive
    // software, can find the box it names.
    void min_and_max_boxes_have_labels()
    {
        const QLabel *min = child<QLabel>("lblMin");
        const QLabel *max = child<QLabel>("lblMax");
        QCOMPARE(min->text(), QStringLiteral("Min"));
        QCOMPARE(max->text(), QStringLiteral("Max"));
        QCOMPARE(min->buddy(), child<QWidget>("txtMin"));
        QCOMPARE(max->buddy(), child<QWidget>("txtMax"));
    }

    // A Qt table by default uses Tab to move from cell to cell, which would hold keyboard users
    // inside the grid. Here Tab has to pass the focus on and leave the current row as it was.
    void tab_leaves_the_rounds_grid()
    {
        child<TabControl>("SSTab1")->setCurrentIndex(1);
        QTableWidget *grid = child<QTableWidget>("fgdRounds");
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentCell(0, 1);
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!grid->hasFocus());
        QCOMPARE(grid->currentRow(), 0);
    }

    void window_has_its_icon() { QVERIFY(!m_fixture->window->windowIcon().isNull()); }
};

QTEST_MAIN(TestNumberBoxes)
#include "tst_ui_number_boxes.moc"
