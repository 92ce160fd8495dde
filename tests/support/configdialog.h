/*
 * Drives the dialog through simulated clicks and keys and reads its state back from the widgets.
 * Each helper finds its widget by object name through control(), so nothing is kept between calls
 * and a Steps function can chain them on one dialog. Row numbers passed in or returned start at 1,
 * while the table's own start at 0.
 */
#pragma once

#include "ui/dlgconfig.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

// Working the configuration dialog's controls as the operator does, for its suites: by name,
// the bots grid's rows counted from 1 as the operator sees them.

using Steps = std::function<void(dlgConfig &)>;

// Aborts the whole test program when no child has both this name and type T, so callers use the
// result without a null check.
template <typename T> T *control(const QWidget &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

inline QTableWidget *grid(const QWidget &dialog)
{
    return control<QTableWidget>(dialog, "fgdBots");
}

inline void click(const QWidget &dialog, const char *name)
{
    QTest::mouseClick(control<QAbstractButton>(dialog, name), Qt::LeftButton);
}

// Selecting everything first makes the typed keys replace the old text. An empty text sends no
// key, so the old content stays.
inline void typeInto(const QWidget &dialog, const char *name, const QString &text)
{
    auto *box = control<QLineEdit>(dialog, name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Clicks a bots-grid row, counted from 1 as the operator sees them.
inline void clickRow(const QWidget &dialog, int row)
{
    QTableWidget *bots = grid(dialog);
    // A row scrolled out of view would have its rectangle outside the viewport, and the click
    // would miss it.
    bots->scrollToItem(bots->item(row - 1, 1));
    const QRect cell = bots->visualItemRect(bots->item(row - 1, 1));
    QTest::mouseClick(bots->viewport(), Qt::LeftButton, {}, cell.center());
}

// Every grid row as "key:name", top to bottom.
inline QStringList rows(const QWidget &dialog)
{
    QStringList texts;
    const QTableWidget *bots = grid(dialog);
    for (int row = 0; row < bots->rowCount(); ++row) {
        const QTableWidgetItem *key = bots->item(row, 0);
        const QTableWidgetItem *name = bots->item(row, 1);
        texts << (key ? key->text() : QString()) + QLatin1Char(':') + (name ? name->text() : QString());
    }
    return texts;
}

// Gives the selected row only if the selection is a single range, one row high, spanning every
// column, and also the current row; otherwise -1. Table row 2 selected in full gives 3.
inline int selectedRow(const QWidget &dialog)
{
    const QTableWidget *bots = grid(dialog);
    const QList<QTableWidgetSelectionRange> ranges = bots->selectedRanges();
    if (ranges.size() != 1 || ranges.first().topRow() != ranges.first().bottomRow() ||
        ranges.first().leftColumn() != 0 || ranges.first().rightColumn() != bots->columnCount() - 1 ||
        ranges.first().topRow() != bots->currentRow())
        return -1;
    return bots->currentRow() + 1;
}

inline QStringList editBoxes(const QWidget &dialog)
{
    return {control<QLineEdit>(dialog, "txtBotName")->text(),
            control<QLineEdit>(dialog, "txtBotComm")->text(),
            control<QLineEdit>(dialog, "txtBotDir")->text()};
}

inline bool upEnabled(const QWidget &dialog)
{
    return control<QToolButton>(dialog, "cmdUp")->isEnabled();
}

inline bool downEnabled(const QWidget &dialog)
{
    return control<QToolButton>(dialog, "cmdDown")->isEnabled();
}
