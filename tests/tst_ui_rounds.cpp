#include "model/settingsstore.h"
#include "support/settingssandbox.h"
#include "ui/frmrokal.h"
#include "ui/tabcontrol.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

constexpr int kNameColumn = 1;
constexpr int kMinColumn = 2;
constexpr int kMaxColumn = 3;

// A bot's limits as the grid row, the bot itself and the round index see them.
struct Limits
{
    QString minCell;
    QString maxCell;
    qint32 min = 0;
    qint32 max = 0;
    bool operator==(const Limits &) const = default;
};

} // namespace

class TestRounds : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;
    std::unique_ptr<IniSettingsStore> m_store;
    std::unique_ptr<frmRokal> m_window;

    template <typename T> T *child(const char *name) const
    {
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QTableWidget *grid() const { return child<QTableWidget>("fgdRounds"); }
    WholeNumberBox *box(const char *name) const { return child<WholeNumberBox>(name); }
    WholeNumberBox *minBox() const { return box("txtMin"); }
    WholeNumberBox *maxBox() const { return box("txtMax"); }
    WholeNumberBox *gamesBox() const { return box("txtNumGames"); }
    QComboBox *roundList() const { return child<QComboBox>("cmbRound"); }

    void openWindow()
    {
        m_window = std::make_unique<frmRokal>(*m_store);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        child<TabControl>("SSTab1")->setCurrentIndex(1);
    }

    // Row k of the plan is table row k - 1 under the title row.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = grid()->item(row - 1, column);
        return item ? item->text() : QString();
    }
    Limits limits(int row, int round = 0) const
    {
        const auto bot = m_window->setup().objBots.Item(QString::number(row));
        if (!bot)
            qFatal("no bot with key %d", row);
        return {cell(row, kMinColumn), cell(row, kMaxColumn),
                bot->Min(static_cast<qint16>(round)).value_or(-1),
                bot->Max(static_cast<qint16>(round)).value_or(-1)};
    }
    QList<Limits> allLimits(int round = 0) const
    {
        QList<Limits> all;
        for (int row = 1; row <= grid()->rowCount(); ++row)
            all.append(limits(row, round));
        return all;
    }

    void clickRow(int row)
    {
        const QRect place = grid()->visualRect(grid()->model()->index(row - 1, kNameColumn));
        QVERIFY(place.isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, place.center());
    }
    void typeInto(QLineEdit *target, const QString &keys)
    {
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, keys);
    }
    void setRounds(int count) { typeInto(child<WholeNumberBox>("txtRounds"), QString::number(count)); }
    // Steps through the round list with the arrow keys, as the operator would.
    void showRound(int round)
    {
        roundList()->setFocus();
        while (roundList()->currentIndex() < round - 1)
            QTest::keyClick(roundList(), Qt::Key_Down);
        while (roundList()->currentIndex() > round - 1)
            QTest::keyClick(roundList(), Qt::Key_Up);
        QCOMPARE(roundList()->currentText(), QStringLiteral("Round #%1").arg(round));
    }
    void setLimits(int row, const QString &min, const QString &max)
    {
        clickRow(row);
        typeInto(maxBox(), max);
        typeInto(minBox(), min);
    }

private Q_SLOTS:
    void init()
    {
        m_sandbox = std::make_unique<SettingsSandbox>();
        m_store = std::make_unique<IniSettingsStore>();
        openWindow();
    }
    void cleanup()
    {
        m_window.reset();
        m_store.reset();
        m_sandbox.reset();
    }

    void first_start_shows_the_default_bots_with_no_limits()
    {
        QCOMPARE(grid()->columnCount(), 4);
        QVERIFY(grid()->isColumnHidden(0));
        QCOMPARE(grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Bot"));
        QCOMPARE(grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Min"));
        QCOMPARE(grid()->horizontalHeaderItem(3)->text(), QStringLiteral("Max"));
        QCOMPARE(grid()->columnWidth(1), 213);
        QCOMPARE(grid()->columnWidth(2), 40);
        QCOMPARE(grid()->columnWidth(3), 40);

        const QStringList names = {"DumbBot", "DiploBot", "Manchi - Angrybot", "RandBot"};
        QCOMPARE(grid()->rowCount(), names.size());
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
        const QPoint corner = widget->mapTo(child<TabControl>("SSTab1"), QPoint(0, 0));
        QCOMPARE(QRect(corner, widget->size()), place);
    }

    void grid_boxes_and_label_are_light_green()
    {
        const QColor green(192, 255, 192);
        for (const char *name : {"fgdRounds", "txtMin", "txtMax", "txtNumGames", "cmbRound"})
            QVERIFY2(child<QWidget>(name)->palette().color(QPalette::Base) == green, name);
        QCOMPARE(child<QLabel>("lblBot")->palette().color(QPalette::Window), green);
        QVERIFY(child<QLabel>("lblBot")->autoFillBackground());
        QCOMPARE(child<QLabel>("lblBot")->frameShape(), QFrame::Box);
    }

    void grid_cells_cannot_be_edited_in_place()
    {
        const QRect place = grid()->visualRect(grid()->model()->index(1, kMinColumn));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::keyClick(grid(), Qt::Key_F2);
        QTest::keyClicks(grid(), QStringLiteral("5"));
        QVERIFY(grid()->findChildren<QLineEdit *>().isEmpty());
        QCOMPARE(limits(2), (Limits{"0", "0", 0, 0}));
    }

    void raising_min_raises_max_and_lowering_max_lowers_min()
    {
        clickRow(2);
        typeInto(minBox(), QStringLiteral("3"));
        QCOMPARE(maxBox()->text(), QStringLiteral("3"));
        QCOMPARE(limits(2), (Limits{"3", "3", 3, 3}));

        typeInto(maxBox(), QStringLiteral("1"));
        QCOMPARE(minBox()->text(), QStringLiteral("1"));
        QCOMPARE(limits(2), (Limits{"1", "1", 1, 1}));
        for (const int other : {1, 3, 4})
            QCOMPARE(limits(other), (Limits{"0", "0", 0, 0}));
    }

    void spin_buttons_step_the_limits_and_keep_them_in_order()
    {
        const auto click = [](UpDown *upDown, const char *button) {
            QTest::mouseClick(upDown->findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
        };
        clickRow(3);
        click(child<UpDown>("udMax"), "down");
        QCOMPARE(limits(3), (Limits{"0", "0", 0, 0}));
        click(child<UpDown>("udMin"), "up");
        click(child<UpDown>("udMin"), "up");
        QCOMPARE(limits(3), (Limits{"2", "2", 2, 2}));
        click(child<UpDown>("udMax"), "down");
        QCOMPARE(limits(3), (Limits{"1", "1", 1, 1}));
    }

    // Each case starts from Min 2 and Max 5 on row 1.
    void bot_boxes_follow_the_whole_number_rule_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("beeps");
        QTest::newRow("9 in Min becomes 7 and raises Max") << "txtMin"
                                                           << "9"
                                                           << "7"
                                                           << "7" << 7 << 7 << 0;
        QTest::newRow("9 in Max becomes 7") << "txtMax"
                                            << "9"
                                            << "2"
                                            << "7" << 2 << 7 << 0;
        QTest::newRow("emptied Min becomes 0") << "txtMin"
                                               << "\b"
                                               << "0"
                                               << "5" << 0 << 5 << 0;
        QTest::newRow("emptied Max becomes 0 and lowers Min") << "txtMax"
                                                              << "\b"
                                                              << "0"
                                                              << "0" << 0 << 0 << 0;
        QTest::newRow("007 in Min stays as typed") << "txtMin"
                                                   << "007"
                                                   << "007"
                                                   << "007" << 7 << 7 << 0;
        QTest::newRow("within the pair nothing follows") << "txtMax"
                                                         << "3"
                                                         << "2"
                                                         << "3" << 2 << 3 << 0;
        QTest::newRow("letter in Min beeps") << "txtMin"
                                             << "x"
                                             << "2"
                                             << "5" << 2 << 5 << 1;
        QTest::newRow("minus in Max beeps") << "txtMax"
                                            << "-"
                                            << "2"
                                            << "5" << 2 << 5 << 1;
    }
    void bot_boxes_follow_the_whole_number_rule()
    {
        QFETCH(QString, target);
        QFETCH(QString, keys);
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, beeps);
        setLimits(1, QStringLiteral("2"), QStringLiteral("5"));
        auto *typedInto = box(qPrintable(target));
        QSignalSpy refused(typedInto, &WholeNumberBox::keyRefused);
        typeInto(typedInto, keys);
        QCOMPARE(refused.count(), beeps);
        QCOMPARE(minBox()->text(), minText);
        QCOMPARE(maxBox()->text(), maxText);
        QCOMPARE(limits(1), (Limits{minText, maxText, min, max}));
    }

    void leading_zeros_read_as_the_number_when_the_round_comes_back()
    {
        setRounds(2);
        clickRow(4);
        typeInto(maxBox(), QStringLiteral("7"));
        typeInto(minBox(), QStringLiteral("007"));
        QCOMPARE(minBox()->text(), QStringLiteral("007"));
        QCOMPARE(limits(4), (Limits{"007", "7", 7, 7}));

        showRound(2);
        QCOMPARE(limits(4, 1), (Limits{"0", "0", 0, 0}));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        showRound(1);
        QCOMPARE(limits(4), (Limits{"7", "7", 7, 7}));
        QCOMPARE(minBox()->text(), QStringLiteral("7"));
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("RandBot"));
    }

    void each_round_keeps_its_games_and_limits()
    {
        setRounds(3);
        typeInto(gamesBox(), QStringLiteral("5"));
        setLimits(2, QStringLiteral("1"), QStringLiteral("4"));

        showRound(2);
        QCOMPARE(gamesBox()->text(), QStringLiteral("1"));
        for (const Limits &shown : allLimits(1))
            QCOMPARE(shown, (Limits{"0", "0", 0, 0}));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        QCOMPARE(maxBox()->text(), QStringLiteral("0"));
        typeInto(gamesBox(), QStringLiteral("12"));
        setLimits(2, QStringLiteral("6"), QStringLiteral("7"));

        showRound(1);
        QCOMPARE(gamesBox()->text(), QStringLiteral("5"));
        QCOMPARE(limits(2), (Limits{"1", "4", 1, 4}));
        QCOMPARE(minBox()->text(), QStringLiteral("1"));
        QCOMPARE(maxBox()->text(), QStringLiteral("4"));
        showRound(3);
        QCOMPARE(gamesBox()->text(), QStringLiteral("1"));
        showRound(2);
        QCOMPARE(gamesBox()->text(), QStringLiteral("12"));
        QCOMPARE(limits(2, 1), (Limits{"6", "7", 6, 7}));

        const auto &games = m_window->setup().lNumGames;
        QCOMPARE(games.at(0), 5);
        QCOMPARE(games.at(1), 12);
        QCOMPARE(games.at(2), 1);
    }

    void games_box_is_corrected_at_once_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("games");
        QTest::newRow("emptied becomes 1") << "\b"
                                           << "1" << 1;
        QTest::newRow("zero becomes 1") << "0"
                                        << "1" << 1;
        QTest::newRow("largest is kept") << "32767"
                                         << "32767" << 32767;
        QTest::newRow("above becomes the largest") << "32768"
                                                   << "32767" << 32767;
        QTest::newRow("32-bit largest becomes the largest") << "2147483647"
                                                            << "32767" << 32767;
        QTest::newRow("many digits become the largest") << "99999999999999999999"
                                                        << "32767" << 32767;
        QTest::newRow("a leading 0 is corrected before the next key") << "042"
                                                                      << "142" << 142;
        QTest::newRow("letter beeps") << "a"
                                      << "1" << 1;
    }
    void games_box_is_corrected_at_once()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, games);
        typeInto(gamesBox(), keys);
        QCOMPARE(gamesBox()->text(), shown);
        QCOMPARE(m_window->setup().lNumGames.at(0), games);
    }

    void entering_a_row_by_mouse_or_keys_shows_its_bot()
    {
        setLimits(3, QStringLiteral("2"), QStringLiteral("6"));
        const QList<Limits> before = allLimits();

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
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("RandBot"));
        QCOMPARE(minBox()->text(), QStringLiteral("7"));
        QTest::keyClicks(minBox(), QStringLiteral("1"));
        QCOMPARE(minBox()->text(), QStringLiteral("7"));
        QCOMPARE(allLimits(), before);
        QCOMPARE(gamesBox()->text(), QStringLiteral("1"));
        QVERIFY(!minBox()->isEnabled());
        QVERIFY(!maxBox()->isEnabled());
    }

    void without_bots_the_boxes_change_nothing()
    {
        m_window.reset();
        m_store->save(QStringLiteral("config"), QStringLiteral("iNumBots"), QStringLiteral("-1"));
        openWindow();
        QCOMPARE(m_window->setup().objBots.Count(), 0);
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(child<QLabel>("lblBot")->text(), QString());

        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->viewport()->rect().center());
        typeInto(minBox(), QStringLiteral("5"));
        QCOMPARE(maxBox()->text(), QStringLiteral("0"));
        typeInto(maxBox(), QStringLiteral("9"));
        QCOMPARE(maxBox()->text(), QStringLiteral("7"));
        typeInto(minBox(), QStringLiteral("\b"));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        QTest::mouseClick(child<UpDown>("udMin")->findChild<QToolButton *>(QStringLiteral("up")),
                          Qt::LeftButton);

        setRounds(2);
        showRound(2);
        showRound(1);
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Bot"));
        QCOMPARE(grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Min"));
        QCOMPARE(grid()->horizontalHeaderItem(3)->text(), QStringLiteral("Max"));
        QCOMPARE(m_window->setup().objBots.Count(), 0);
        typeInto(gamesBox(), QStringLiteral("3"));
        QCOMPARE(m_window->setup().lNumGames.at(0), 3);
    }
};

QTEST_MAIN(TestRounds)
#include "tst_ui_rounds.moc"
