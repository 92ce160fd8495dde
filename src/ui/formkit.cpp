/*
 * Makes a form's captions, buttons and boxes as children of a given parent, passing each through
 * place for its name and geometry. KeyedGrid then works on a table whose column 0 is a hidden key:
 * create sets the table's behaviour, setColumns lays out its columns, and the row methods follow.
 * Rows count from 1 for callers and from 0 in the table, so the methods shift rows by one, while
 * column numbers pass through unshifted.
 */
#include "ui/formkit.h"

#include "ui/palette.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

void useCompactFont(QWidget *window)
{
    QFont compact = window->font();
    compact.setPixelSize(11);
    compact.setStretch(QFont::SemiCondensed);
    window->setFont(compact);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
              Qt::Alignment alignment)
{
    auto *shown = place(new QLabel(caption, parent), name, geometry);
    shown->setAlignment(alignment | Qt::AlignVCenter);
    return shown;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    return place(new QPushButton(caption, parent), name, geometry);
}

QLineEdit *entryBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = place(new QLineEdit(parent), name, geometry);
    Colours::fillEntry(box, Colours::kEntry);
    return box;
}

void showFromStart(std::initializer_list<QLineEdit *> boxes)
{
    for (QLineEdit *box : boxes)
        box->setCursorPosition(0);
}

std::pair<WholeNumberBox *, UpDown *> numberBox(QWidget *parent, const char *boxName, const char *upDownName,
                                                const QRect &geometry, qint64 minimum, qint64 maximum)
{
    auto *box = place(new WholeNumberBox(parent), boxName, geometry);
    box->setText(QString::number(minimum));
    Colours::fillEntry(box, Colours::kEntry);
    // QRect::right() is the last column inside the box, left + width - 1, so the + 1 sets the
    // button flush: a box at x 224 and 105 wide ends at 328, and the button starts at 329.
    auto *upDown = place(new UpDown(minimum, maximum, parent), upDownName,
                         QRect(geometry.right() + 1, geometry.top(), 16, geometry.height()));
    upDown->attach(box);
    return {box, upDown};
}

QTableWidget *KeyedGrid::create(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *grid = place(new QTableWidget(parent), name, geometry);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control rather than through every cell; the arrow keys walk
    // the rows.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setHighlightSections(false);
    // The title row only names the columns: it neither selects nor resizes them, so the
    // hidden key column cannot be dragged into view.
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return grid;
}

void KeyedGrid::setColumns(const QStringList &titles, std::initializer_list<int> widths) const
{
    // One column more than titles, for the key: two titles make three columns, and the empty first
    // label keeps the titles lined up with theirs.
    m_table->setColumnCount(static_cast<int>(titles.size()) + 1);
    m_table->setHorizontalHeaderLabels(QStringList{QString()} + titles);
    m_table->setColumnHidden(kKeyColumn, true);
    int column = kKeyColumn;
    // The increment comes before the use, so the first width goes to column 1 and the key column
    // is passed over.
    for (const int width : widths)
        m_table->setColumnWidth(++column, width);
}

int KeyedGrid::currentRow() const
{
    // Qt gives -1 when no cell is current, which becomes 0 here.
    return m_table->currentRow() + 1;
}

int KeyedGrid::lastRow() const
{
    return m_table->rowCount();
}

void KeyedGrid::selectRow(int row) const
{
    if (row < 1 || row > lastRow()) {
        m_table->setCurrentCell(-1, -1);
        return;
    }
    // The key column is hidden, so the current cell sits on the first shown column.
    constexpr int firstShown = kKeyColumn + 1;
    m_table->setCurrentCell(row - 1, firstShown,
                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollToItem(m_table->item(row - 1, firstShown));
    m_table->viewport()->update();
}

QString KeyedGrid::cell(int row, int column) const
{
    // Qt returns null for a row past the end as for a cell without an item, so an empty result
    // does not tell a missing row from an empty cell.
    const QTableWidgetItem *item = row >= 1 ? m_table->item(row - 1, column) : nullptr;
    return item ? item->text() : QString();
}

void KeyedGrid::setCell(int row, int column, const QString &text) const
{
    if (row < 1 || row > lastRow())
        return;
    if (QTableWidgetItem *item = m_table->item(row - 1, column)) {
        item->setText(text);
        return;
    }
    auto *item = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable keeps the cell read-only; setItem below hands the item to the
    // table, which then owns it.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_table->setItem(row - 1, column, item);
}
