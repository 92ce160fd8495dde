#pragma once

#include "model/settingsstore.h"
#include "support/settingssandbox.h"
#include "ui/frmrokal.h"
#include "ui/tabcontrol.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

// A bot's limits as the grid row, the bot itself and the round index see them.
struct Limits
{
    QString minCell;
    QString maxCell;
    qint32 min = 0;
    qint32 max = 0;
    bool operator==(const Limits &) const = default;
};

// A main window over a temporary settings file, open on its Rounds page, with the page's
// controls worked as the operator works them. Rows count from 1 as the plan counts them.
class RoundsPageFixture
{
protected:
    static constexpr int kNameColumn = 1;
    static constexpr int kMinColumn = 2;
    static constexpr int kMaxColumn = 3;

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

    // Each test function starts on a settings file of its own and leaves nothing behind.
    void openOnFreshSettings()
    {
        m_sandbox = std::make_unique<SettingsSandbox>();
        m_store = std::make_unique<IniSettingsStore>();
        openWindow();
    }
    void closeAll()
    {
        m_window.reset();
        m_store.reset();
        m_sandbox.reset();
    }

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
};
