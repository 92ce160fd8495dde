#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class UpDown;
class WholeNumberBox;

// The small toolkit both windows build their forms with: every control stands at a fixed place
// under its given name, in the compact font the places were made for.

template <typename Widget> Widget *place(Widget *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// The places and sizes of the controls were made for a small, narrow dialog font. A
// semi-condensed face keeps the longest captions inside their labels; where the family has no
// such face, the glyphs are narrowed to the same width.
void useCompactFont(QWidget *window);

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
              Qt::Alignment alignment = Qt::AlignLeft);
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
// A text box in the entry colour.
QLineEdit *entryBox(QWidget *parent, const char *name, const QRect &geometry);
// A command line or a path longer than its box shows its start, the program's name, rather
// than its tail.
void showFromStart(std::initializer_list<QLineEdit *> boxes);

// A whole-number box in the entry colour starting at its lower bound, and its spin button (holding
// the bounds) attached on its right.
std::pair<WholeNumberBox *, UpDown *> numberBox(QWidget *parent, const char *boxName, const char *upDownName,
                                                const QRect &geometry, qint64 minimum, qint64 maximum);

// A keyed grid: the title row names the columns, and each row leads back to its bot through the
// key in the hidden column 0. Rows count from 1 under the title row, as the windows' procedures
// count them; row 0 is no row. Cells only show: every edit goes through the boxes beside the grid.
// The grid's widget is made by create and owned by its parent; this is a handle on it.
class KeyedGrid
{
public:
    static constexpr int kKeyColumn = 0;

    static QTableWidget *create(QWidget *parent, const char *name, const QRect &geometry);
    explicit KeyedGrid(QTableWidget *table) : m_table(table) {}

    // Titles and widths of the shown columns, after the key column.
    void setColumns(const QStringList &titles, std::initializer_list<int> widths) const;
    // The current row; 0 when no row is current.
    int currentRow() const;
    int lastRow() const;
    // Makes the row current and selects it whole; a row outside the grid leaves none current.
    void selectRow(int row) const;
    QString cell(int row, int column) const;
    // Writing outside the rows changes nothing.
    void setCell(int row, int column, const QString &text) const;

private:
    QTableWidget *m_table;
};
