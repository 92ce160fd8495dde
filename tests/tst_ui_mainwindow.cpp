/*
 * Drives the main window with simulated keys, clicks and direct text changes, then checks what its
 * widgets show. Qt Test calls init before each test function, and again before each data row, so a
 * test starts on a new WindowFixture that cleanup destroys afterwards. Widgets are reached by
 * object name through child; roundList and rounds shorten that for a linked pair, since the number
 * in the rounds box decides how many entries the round list holds. A slot ending in _data fills
 * the table from which the test of the same name fetches its values.
 */
#include "support/windowfixture.h"
#include "ui/roundspage.h"
#include "ui/statuspanels.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    // Borrowed from m_fixture, which owns the window, so it is valid only between init and
    // cleanup.
    frmRokal *m_window = nullptr;

    template <typename T> T *child(const char *name) const { return m_fixture->child<T>(name); }
    QComboBox *roundList() const { return child<QComboBox>("cmbRound"); }
    WholeNumberBox *rounds() const { return child<WholeNumberBox>("txtRounds"); }

    // Sends real key events, so the box's own key handling takes part, which setText would bypass.
    // Selecting the old text first makes the first key replace it instead of adding to it.
    void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_window = m_fixture->window.get();
        // Waits until the window is on screen, because the tests depend on focus and on mouse and
        // key events reaching its widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup()
    {
        m_fixture.reset();
        m_window = nullptr;
    }

    void first_start_shows_the_idle_set_up()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Rokal - Vambrel"));
        QCOMPARE(rounds()->text(), QStringLiteral("1"));
        QCOMPARE(roundList()->count(), 1);
        QCOMPARE(roundList()->currentText(), QStringLiteral("Round #1"));
        QCOMPARE(child<QLineEdit>("txtNumGames")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>("txtPort")->text(), QStringLiteral("16713"));
        QVERIFY(!child<QLineEdit>("txtIP")->text().isEmpty());
        QVERIFY(!child<QPushButton>("cmdRun")->isEnabled());
        QCOMPARE(m_window->status(1), QStringLiteral("Idle"));
        QCOMPARE(m_window->status(2), QStringLiteral("No Game In Progress"));
        QCOMPARE(m_window->status(3), QString());
        QCOMPARE(m_window->status(4), QString());
        QCOMPARE(m_window->status(5), QStringLiteral("Version %1.%2.%3")
                                          .arg(ROKAL_VERSION_MAJOR)
                                          .arg(ROKAL_VERSION_MINOR)
                                          .arg(ROKAL_VERSION_PATCH));
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("DumbBot"));
        // Merely starting the program must not create the settings file.
        QVERIFY(!QFile::exists(m_fixture->iniPath()));
    }

    void refused_keys_beep_and_change_nothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("letter") << "a";
        QTest::newRow("blank") << " ";
        QTest::newRow("minus") << "-";
        QTest::newRow("point") << ".";
    }
    // The cursor goes to the end with nothing selected, so a key that was wrongly accepted would
    // show up next to the 1. A refused key must emit keyRefused once and leave the text alone.
    void refused_keys_beep_and_change_nothing()
    {
        QFETCH(QString, key);
        QSignalSpy beeps(rounds(), &WholeNumberBox::keyRefused);
        rounds()->setFocus();
        rounds()->end(false);
        QTest::keyClicks(rounds(), key);
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(rounds()->text(), QStringLiteral("1"));
    }

    // Traced: typing gives 12, Home and Delete leave 2, then End and Backspace empty the box,
    // which at once corrects itself to the lower bound 1. None of these keys may count as refused.
    void editing_keys_keep_working()
    {
        QSignalSpy beeps(rounds(), &WholeNumberBox::keyRefused);
        typeInto(rounds(), QStringLiteral("12"));
        QTest::keyClick(rounds(), Qt::Key_Home);
        QTest::keyClick(rounds(), Qt::Key_Delete);
        QCOMPARE(rounds()->text(), QStringLiteral("2"));
        QTest::keyClick(rounds(), Qt::Key_End);
        QTest::keyClick(rounds(), Qt::Key_Backspace);
        QCOMPARE(rounds()->text(), QStringLiteral("1"));
        QCOMPARE(beeps.count(), 0);
    }

    void rounds_box_is_corrected_at_once_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("entries");
        QTest::newRow("empty becomes the lower bound") << ""
                                                       << "1" << 1;
        QTest::newRow("zero becomes the lower bound") << "0"
                                                      << "1" << 1;
        QTest::newRow("above becomes the upper bound") << "250"
                                                       << "100" << 100;
        // The text stays as typed while its value, 7, sets the number of rounds.
        QTest::newRow("leading zeros are kept") << "007"
                                                << "007" << 7;
        // Too long for a 64-bit integer, so the box has to treat a number that overflows as above
        // the upper bound, not as unreadable.
        QTest::newRow("thirty digits") << "123456789012345678901234567890"
                                       << "100" << 100;
        QTest::newRow("pasted words") << "three"
                                      << "1" << 1;
        QTest::newRow("pasted digits among words") << "5 rounds"
                                                   << "5" << 5;
    }
    // Uses setText, so text that the key filter would refuse, such as words, still reaches the
    // correction. The last entry's label is checked as well as the count, since the entries must
    // be numbered from 1 without gaps.
    void rounds_box_is_corrected_at_once()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, entries);
        rounds()->setText(text);
        QCOMPARE(rounds()->text(), shown);
        QCOMPARE(roundList()->count(), entries);
        QCOMPARE(roundList()->itemText(entries - 1), QStringLiteral("Round #%1").arg(entries));
    }

    // The correction also runs between keys: 2 and 25 are within bounds and stay, and only the
    // third digit makes 250, which becomes 100.
    void typing_replaces_the_number()
    {
        typeInto(rounds(), QStringLiteral("250"));
        QCOMPARE(rounds()->text(), QStringLiteral("100"));
        QCOMPARE(roundList()->count(), 100);
    }

    void spin_button_steps_within_its_bounds()
    {
        // The two halves of the control are child tool buttons, found by the object names up and
        // down.
        auto *up = child<UpDown>("udRounds")->findChild<QToolButton *>(QStringLiteral("up"));
        auto *down = child<UpDown>("udRounds")->findChild<QToolButton *>(QStringLiteral("down"));
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(rounds()->text(), QStringLiteral("1"));
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(rounds()->text(), QStringLiteral("2"));
        rounds()->setText(QStringLiteral("100"));
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(rounds()->text(), QStringLiteral("100"));

        auto *games = child<WholeNumberBox>("txtNumGames");
        games->setText(QStringLiteral("32767"));
        QTest::mouseClick(child<UpDown>("udNumGames")->findChild<QToolButton *>(QStringLiteral("up")),
                          Qt::LeftButton);
        QCOMPARE(games->text(), QStringLiteral("32767"));
    }

    // Index 4 is Round #5, which is gone once 8 rounds shrink to 3, so the list falls back to the
    // first entry. Index 1 is Round #2, which exists both before and after the change from 3 to 6,
    // so it stays selected.
    void rounds_box_keeps_the_shown_round_when_it_still_exists()
    {
        rounds()->setText(QStringLiteral("8"));
        roundList()->setCurrentIndex(4);
        rounds()->setText(QStringLiteral("3"));
        QCOMPARE(roundList()->currentIndex(), 0);
        roundList()->setCurrentIndex(1);
        rounds()->setText(QStringLiteral("6"));
        QCOMPARE(roundList()->currentIndex(), 1);
        QCOMPARE(roundList()->count(), 6);
    }

    void dropped_round_keeps_its_games_when_added_back()
    {
        rounds()->setText(QStringLiteral("3"));
        roundList()->setCurrentIndex(2);
        child<WholeNumberBox>("txtNumGames")->setText(QStringLiteral("5"));
        rounds()->setText(QStringLiteral("2"));
        rounds()->setText(QStringLiteral("3"));
        // Going down to 2 rounds dropped the selected entry, so Round #3 has to be picked again
        // before its games can be read. The 5 shows that the number was kept while the round was
        // not listed.
        roundList()->setCurrentIndex(2);
        QCOMPARE(child<QLineEdit>("txtNumGames")->text(), QStringLiteral("5"));
    }

    // Backspace takes away the x and leaves the three blanks, so the button must go by the trimmed
    // name and must react in both directions.
    void run_is_enabled_by_a_name_that_is_not_blank()
    {
        auto *name = child<QLineEdit>("txtName");
        auto *run = child<QPushButton>("cmdRun");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("   "));
        QVERIFY(!run->isEnabled());
        QTest::keyClicks(name, QStringLiteral("x"));
        QVERIFY(run->isEnabled());
        QTest::keyClick(name, Qt::Key_Backspace);
        QVERIFY(!run->isEnabled());
    }

    void enable_controls_locks_exactly_the_set_up()
    {
        const QStringList locked = {"txtName",    "txtIP",       "txtPort",    "txtRounds", "udRounds",
                                    "chkCenters", "chkMoves",    "txtMin",     "udMin",     "txtMax",
                                    "udMax",      "txtNumGames", "udNumGames", "cmbRound",  "cmdConfigure"};
        // The run button needs a name to be enabled; without one, the check below could not tell
        // that EnableControls leaves it alone.
        child<QLineEdit>("txtName")->setText(QStringLiteral("x"));
        m_window->EnableControls(false);
        for (const QString &name : locked)
            QVERIFY2(!m_window->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        QVERIFY(child<QPushButton>("cmdRun")->isEnabled());
        QVERIFY(child<QTableWidget>("fgdRounds")->isEnabled());
        // The tab control has to stay enabled because Qt disables a widget's children along with
        // it, which would lock more than the listed controls.
        QVERIFY(child<QWidget>("SSTab1")->isEnabled());
        m_window->EnableControls(true);
        for (const QString &name : locked)
            QVERIFY2(m_window->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    }
};

// Supplies main with the application object that widgets need. The moc include has to follow,
// since the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_ui_mainwindow.moc"
