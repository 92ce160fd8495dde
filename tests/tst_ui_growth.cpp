/*
 * Measures the main window and the configuration dialog as they are laid out on screen, at their
 * least sizes and at 1920x1080. The tests share one pattern: resize a real window, turn to the
 * page that holds a control, and compare its rectangle with a table of places or with the space
 * around it. Pages must be in front before they are measured, because a hidden page has not yet
 * taken the new size. The tables hold pixel places for the least sizes, so moving a control in the
 * layout means changing its row here.
 */
#include "daide/records.h"
#include "model/configuration.h"
#include "runner/game/gameid.h"
#include "runner/tournament/statusboard.h"
#include "support/windowfixture.h"
#include "ui/dlgconfig.h"
#include "ui/statuspanels.h"
#include "ui/tabcontrol.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

// The opening and minimum size of the main window, for which its table of places is written.
constexpr QSize kLeast{579, 424};
// The same for the configuration dialog.
constexpr QSize kLeastDialog{575, 426};
constexpr QSize kFullHd{1920, 1080};

// Gives the widget's rectangle in the coordinates of the other widget, which must be one of its
// ancestors for mapTo to work.
QRect placeWithin(const QWidget *widget, const QWidget *within)
{
    return QRect(widget->mapTo(within, QPoint(0, 0)), widget->size());
}

// The named controls of a page: on the page itself or on the unnamed widget that fills it.
QList<QWidget *> controlsOf(QWidget *page)
{
    // findChildren goes down through all levels, so the parent test below decides what belongs to
    // the page. Children of a named control, such as a frame, are left out; otherwise they would
    // count as covering the frame they sit in.
    QList<QWidget *> controls;
    for (QWidget *child : page->findChildren<QWidget *>()) {
        const QWidget *parent = child->parentWidget();
        const bool onPage =
            parent == page || (parent->parentWidget() == page && parent->objectName().isEmpty());
        // Only visible controls are collected, so the page must already be in front when this is
        // called.
        if (onPage && !child->objectName().isEmpty() && child->isVisible())
            controls << child;
    }
    return controls;
}

// Whether a caption's ink shows whole in its control.
bool captionFits(const QWidget *control)
{
    // boundingRect measures the drawn text, not the advance to a following character.
    const auto inked = [control](const QString &text) {
        return control->fontMetrics().boundingRect(text).width();
    };
    // A label that wraps its words is not measured: it falls through to the end and counts as
    // fitting.
    if (const auto *label = qobject_cast<const QLabel *>(control); label && !label->wordWrap())
        return inked(label->text()) <= label->contentsRect().width();
    // The room is the width less a fixed allowance: a button 81 pixels wide has 75 for its
    // caption, a check box of 145 has 125.
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        // A check box's caption stands right of its box, a button's inside its bevel.
        const int room =
            qobject_cast<const QCheckBox *>(control) ? button->width() - 20 : button->width() - 6;
        return inked(button->text()) <= room;
    }
    // Other controls, such as grids and text boxes, have no caption to measure.
    return true;
}

} // namespace

// Each test gets a new main window; those that need the configuration dialog open it over that
// window's set-up.
class TestUiGrowth : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<dlgConfig> m_dialog;

    // Looks the window up in the fixture at each call, so it still gives the right one after the
    // fixture reopens it.
    frmRokal &window() const { return *m_fixture->window; }
    template <typename T> T *child(const char *name) const { return m_fixture->child<T>(name); }

    void resizeTo(QSize size) { resize(window(), size); }
    void resize(QWidget &shown, QSize size)
    {
        // The window system may apply a new size late, so the size is awaited before anything is
        // measured.
        shown.resize(size);
        QTRY_COMPARE(shown.size(), size);
    }

    // The configuration dialog over the stored set-up, shown without its round trip.
    dlgConfig &openDialog()
    {
        // The dialog is filled before it is shown, and the member owns it until cleanup or the
        // next call.
        m_dialog = std::make_unique<dlgConfig>();
        m_dialog->fill(configurationOf(window().setup()));
        m_dialog->show();
        // Only a warning, because QVERIFY leaves by a bare return and this function has to return
        // a reference.
        if (!QTest::qWaitForWindowExposed(m_dialog.get()))
            qWarning("the configuration dialog was not shown");
        return *m_dialog;
    }

    // Turns to the page that holds the control: a page out of sight follows the window's size
    // only when it is shown.
    void bringIntoSight(const QWidget *control)
    {
        // Turns the pages from the first until the control is visible. A control outside the tabs,
        // such as the status bar, is visible at once, so no page is turned for it. If no page
        // shows it, the loop ends at the last tab and the check below fails.
        auto *tabs = child<TabControl>("SSTab1");
        for (int index = 0; index < tabs->tabBar()->count() && !control->isVisible(); ++index)
            tabs->setCurrentIndex(index);
        QVERIFY(control->isVisible());
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        // The geometry is dependable only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }
    void cleanup()
    {
        // The dialog goes first, while the window whose set-up it was filled from still exists.
        m_dialog.reset();
        m_fixture.reset();
    }

    void the_window_opens_at_its_least_size_and_may_grow()
    {
        QCOMPARE(window().size(), kLeast);
        QCOMPARE(window().minimumSize(), kLeast);
        // A window of fixed size would have a maximum of 579 here, equal to its minimum.
        QVERIFY(window().maximumSize().width() > kFullHd.width());
        QVERIFY(window().windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void controls_sit_in_their_places_at_the_least_size_data()
    {
        // onPage selects the origin of the place: the tab control when true, the window when
        // false. The records box at (224, 48) in the tab control, which itself stands at (48, 8),
        // is therefore at (272, 56) in the window.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onPage");
        QTest::addColumn<QRect>("place");
        QTest::newRow("tabs") << "SSTab1" << false << QRect(48, 8, 491, 353);
        QTest::newRow("run") << "cmdRun" << false << QRect(152, 368, 81, 25);
        QTest::newRow("configuration") << "cmdConfigure" << false << QRect(344, 368, 81, 25);
        // Fills the bottom edge exactly: 399 + 25 is the least height, 424, and the width is the
        // full 579.
        QTest::newRow("status bar") << "sb" << false << QRect(0, 399, 579, 25);
        QTest::newRow("records label") << "lblRecords" << true << QRect(80, 48, 97, 21);
        QTest::newRow("records") << "txtRecords" << true << QRect(224, 48, 137, 21);
        QTest::newRow("records chooser") << "cmdRecords" << true << QRect(376, 46, 81, 25);
        QTest::newRow("name label") << "Label4" << true << QRect(80, 80, 97, 21);
        QTest::newRow("name") << "txtName" << true << QRect(224, 80, 137, 21);
        QTest::newRow("address label") << "Label2" << true << QRect(80, 112, 105, 21);
        QTest::newRow("address") << "txtIP" << true << QRect(224, 112, 137, 21);
        QTest::newRow("port label") << "Label3" << true << QRect(80, 144, 81, 21);
        QTest::newRow("port") << "txtPort" << true << QRect(224, 144, 137, 21);
        QTest::newRow("rounds label") << "Label5" << true << QRect(88, 192, 97, 17);
        QTest::newRow("rounds") << "txtRounds" << true << QRect(224, 192, 105, 19);
        // Begins where the rounds box ends, 224 + 105 = 329, so the two touch without a gap.
        QTest::newRow("rounds spin") << "udRounds" << true << QRect(329, 192, 16, 19);
        QTest::newRow("logging") << "Frame1" << true << QRect(128, 232, 225, 97);
        QTest::newRow("centres") << "chkCenters" << true << QRect(168, 256, 145, 17);
        QTest::newRow("moves") << "chkMoves" << true << QRect(168, 288, 145, 17);
        QTest::newRow("rounds grid") << "fgdRounds" << true << QRect(8, 48, 473, 185);
        QTest::newRow("round list") << "cmbRound" << true << QRect(336, 304, 121, 21);
    }
    void controls_sit_in_their_places_at_the_least_size()
    {
        QFETCH(QString, name);
        QFETCH(bool, onPage);
        QFETCH(QRect, place);
        // Grown and shrunk again, every control is back at its place.
        resizeTo(kFullHd);
        resizeTo(kLeast);
        const QWidget *control = child<QWidget>(qPrintable(name));
        bringIntoSight(control);
        // Must agree with the origin used by the row, or a correct control would seem displaced.
        const QWidget *within = onPage ? static_cast<QWidget *>(child<TabControl>("SSTab1")) : &window();
        QCOMPARE(placeWithin(control, within), place);
    }

    void every_page_shows_its_controls_whole_and_apart_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QSize>("size");
        QTest::newRow("window, least") << false << kLeast;
        QTest::newRow("window, 1920x1080") << false << kFullHd;
        QTest::newRow("configuration, least") << true << kLeastDialog;
        QTest::newRow("configuration, 1920x1080") << true << kFullHd;
    }
    void every_page_shows_its_controls_whole_and_apart()
    {
        QFETCH(bool, dialog);
        QFETCH(QSize, size);
        QWidget *shown = dialog ? static_cast<QWidget *>(&openDialog()) : &window();
        resize(*shown, size);
        // Both the window and the dialog are searched by type, so one loop serves either.
        auto *tabs = shown->findChild<TabControl *>();
        QVERIFY(QRect(QPoint(0, 0), shown->size()).contains(placeWithin(tabs, shown)));
        const QRect tabRow = placeWithin(tabs->tabBar(), tabs);
        for (int index = 0; index < tabs->tabBar()->count(); ++index) {
            tabs->setCurrentIndex(index);
            // A page's object name is its tab's caption without the spaces, so renaming a tab
            // means renaming its page as well.
            QWidget *page =
                tabs->findChild<QWidget *>(tabs->tabBar()->tabText(index).remove(QLatin1Char(' ')));
            QVERIFY(page);
            QTRY_VERIFY(page->isVisible());
            // Taken only after the page has become visible, since hidden controls are not
            // collected. The check that follows keeps an empty list from passing the loop without
            // testing anything.
            const QList<QWidget *> controls = controlsOf(page);
            QVERIFY(!controls.isEmpty());
            for (const QWidget *control : controls) {
                const QRect place = placeWithin(control, tabs);
                const QString what = page->objectName() + QLatin1Char(' ') + control->objectName();
                QVERIFY2(QRect(QPoint(0, 0), tabs->size()).contains(place),
                         qPrintable(what + " leaves the page"));
                QVERIFY2(!place.intersects(tabRow), qPrintable(what + " lies under the tabs"));
                QVERIFY2(captionFits(control), qPrintable(what + " cuts its caption"));
                // Two controls may share an edge (the round list's caption touches the list).
                const QRect inner = place.adjusted(0, 0, -1, -1);
                // Rectangles are compared one pixel short on the right and at the bottom. Two
                // boxes 10 wide at x = 0 and x = 9 share column 9 and would intersect; shortened,
                // the first ends at 8 and they pass. A deeper overlap still fails.
                for (const QWidget *other : controls)
                    QVERIFY2(other == control ||
                                 !inner.intersects(placeWithin(other, tabs).adjusted(0, 0, -1, -1)),
                             qPrintable(what + " covers " + other->objectName()));
            }
        }
    }

    void the_configuration_dialog_grows_from_its_places_data()
    {
        // The place is the one at the least size; grows tells whether the control widens with the
        // dialog or keeps its width.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onPage");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("grows");
        QTest::newRow("tabs") << "tab" << false << QRect(8, 16, 563, 353) << true;
        QTest::newRow("ok") << "OKButton" << false << QRect(168, 392, 81, 25) << false;
        QTest::newRow("cancel") << "CancelButton" << false << QRect(320, 392, 81, 25) << false;
        QTest::newRow("bots grid") << "fgdBots" << true << QRect(8, 72, 489, 105) << true;
        QTest::newRow("up") << "cmdUp" << true << QRect(504, 80, 25, 25) << false;
        QTest::newRow("bot command line") << "txtBotComm" << true << QRect(176, 224, 321, 21) << true;
        QTest::newRow("delete") << "cmdDelBot" << true << QRect(304, 304, 73, 25) << false;
        QTest::newRow("server command line") << "txtsComm" << true << QRect(200, 128, 273, 21) << true;
        QTest::newRow("start time-out") << "txtlGSTO" << true << QRect(360, 104, 57, 21) << false;
    }
    void the_configuration_dialog_grows_from_its_places()
    {
        QFETCH(QString, name);
        QFETCH(bool, onPage);
        QFETCH(QRect, place);
        QFETCH(bool, grows);
        dlgConfig &dialog = openDialog();
        auto *tabs = dialog.findChild<TabControl *>(QStringLiteral("tab"));
        auto *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        // The same search as bringIntoSight, but through the dialog's own tabs, as that helper
        // turns those of the main window.
        for (int index = 0; index < tabs->tabBar()->count() && !control->isVisible(); ++index)
            tabs->setCurrentIndex(index);
        const QWidget *within = onPage ? static_cast<QWidget *>(tabs) : &dialog;
        resize(dialog, kFullHd);
        // The dialog gains 1920 - 575 = 1345 pixels in width, and 600 separates growing from
        // staying. The bots grid must pass 489 + 600 = 1089, while the OK button may not pass 681.
        // Comparing with grows tests both directions.
        QCOMPARE(control->width() > place.width() + 600, grows);
        // Back at the least size the control must return to its exact place, so growing leaves no
        // drift behind.
        resize(dialog, kLeastDialog);
        QCOMPARE(placeWithin(control, within), place);
        QCOMPARE(dialog.minimumSize(), kLeastDialog);
    }

    void grids_chart_and_boxes_grow_with_the_window_data()
    {
        // Every row must grow in width; taller marks those that must gain height too.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taller");
        QTest::newRow("tabs") << "SSTab1" << true;
        QTest::newRow("name box") << "txtName" << false;
        QTest::newRow("rounds grid") << "fgdRounds" << true;
        QTest::newRow("standings") << "grdStandings" << true;
        QTest::newRow("chart") << "chart" << true;
        QTest::newRow("progress") << "prgGames" << false;
        QTest::newRow("problems") << "lstProblems" << true;
        QTest::newRow("bots") << "grdBots" << true;
        QTest::newRow("status bar") << "sb" << false;
    }
    void grids_chart_and_boxes_grow_with_the_window()
    {
        QFETCH(QString, name);
        QFETCH(bool, taller);
        const QWidget *control = child<QWidget>(qPrintable(name));
        bringIntoSight(control);
        // Read after the page is in front, so that it is the laid-out size.
        const QSize least = control->size();
        resizeTo(kFullHd);
        const QSize grown = control->size();
        // The window gains 1341 pixels in width and 656 in height. A control must take at least a
        // third of the first, 447, and, if marked taller, half of the second, 328. Where taller is
        // false the height is not checked.
        QVERIFY2(grown.width() >= least.width() + (kFullHd.width() - kLeast.width()) / 3,
                 qPrintable(QString::number(grown.width())));
        if (taller)
            QVERIFY2(grown.height() >= least.height() + (kFullHd.height() - kLeast.height()) / 2,
                     qPrintable(QString::number(grown.height())));
    }

    void status_panels_show_their_longest_texts_whole_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("text");
        QTest::newRow("starting") << 1 << "Starting Tournament";
        QTest::newRow("timed out") << 1 << "Game Timed Out";
        QTest::newRow("completed") << 2 << "Tournament Completed";
        QTest::newRow("last round") << 2 << "Round 100 of 100";
        // Built with the program's own function, so the row follows a change in its wording; the
        // row for games over does the same.
        QTest::newRow("tenth try") << 3 << gameStatusText(10, 10) + QStringLiteral(" Try 12");
        QTest::newRow("games at once") << 3 << "Games 4 of 40";
        QTest::newRow("games at once over") << 3 << gamesOverStatusText(40, 40);
        QTest::newRow("observer") << 4 << "Observer Not In";
        QTest::newRow("turn") << 4 << "Summer 1901";
        // The tag stands before the turn, so these two rows are longer than the plain ones for the
        // same panel. Two-digit numbers are used to make the tag long.
        const QString tag = GameId{10, 40, 40, 1, 0}.tag();
        QTest::newRow("a turn of one of several games") << 4 << tag + QStringLiteral(" Summer 1901");
        QTest::newRow("one of several games waits") << 4 << tag + QStringLiteral(" Observer Not In");
        QTest::newRow("version") << 5 << "Version 0.9.1";
    }
    void status_panels_show_their_longest_texts_whole()
    {
        QFETCH(int, panel);
        QFETCH(QString, text);
        // Set once, before the sizes are tried, so the text must also survive the resizing.
        window().setStatus(panel, text);
        for (const QSize size : {kLeast, kFullHd}) {
            resizeTo(size);
            const auto *bar = child<StatusPanels>("sb");
            // Panels are found by number: panel 3 is the label named sbPanel3.
            const auto *shown = bar->findChild<QLabel *>(QStringLiteral("sbPanel%1").arg(panel));
            QVERIFY(shown);
            QCOMPARE(shown->text(), text);
            // The label's geometry is relative to the bar, so it is compared with a rectangle that
            // starts at 0, 0.
            QVERIFY(QRect(QPoint(0, 0), bar->size()).contains(shown->geometry()));
            QVERIFY2(shown->fontMetrics().horizontalAdvance(text) + shown->indent() <=
                         shown->contentsRect().width(),
                     qPrintable(QStringLiteral("%1 in %2").arg(text).arg(shown->contentsRect().width())));
        }
    }

    void size_and_place_are_kept_between_runs()
    {
        // Differs from the least size in both directions, so a window that reopened at its default
        // 579 by 424 would fail.
        const QSize size(1000, 700);
        resizeTo(size);
        m_fixture->reopen();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QTRY_COMPARE(window().size(), size);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestUiGrowth)
#include "tst_ui_growth.moc"
