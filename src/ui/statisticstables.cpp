/*
 * Builds and fills the grids that show a StatisticsTable. The per-entrant and per-power grids pass
 * through refillSorted, which empties the grid, lets a callback fill each row and then sorts; the
 * superiority grid is filled directly because its rows and columns must keep the same order.
 * Figures become text through shared formatting functions, while the number itself goes into the
 * item beside the text. A figure that is missing leaves its cell without an item.
 */
#include "ui/statisticstables.h"

#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"
#include "ui/numberitem.h"
#include "ui/palette.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

QString text(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

// Joins name and version, so that two versions of one bot have different labels on the superiority
// grid.
QString entrantLabel(const EntrantStatistics &entrant)
{
    return text(entrantName(entrant.bot, entrant.name) + ' ' + entrant.version);
}

QTableWidgetItem *number(const QByteArray &shown, double value)
{
    return new NumberItem(text(shown), value);
}

// Fills the grid with rows of items; the table sorts them afterwards by the column chosen.
template <typename Fill> void refillSorted(QTableWidget *grid, int rows, const QStringList &titles, Fill fill)
{
    // Sorting must be off while fill runs: a row that moved halfway through would receive the rest
    // of its cells in the wrong place.
    grid->setSortingEnabled(false);
    // Removes the titles and all items, so a cell that fill skips ends up empty and does not keep
    // its old figure. The titles must therefore be set again afterwards.
    grid->clear();
    grid->setColumnCount(static_cast<int>(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        fill(row);
    grid->setSortingEnabled(true);
}

// For likelihoods from 0 to 1 the shade runs from 0 to 160, so the dimmed channels never fall
// below 95. For example, 0.75 gives 0.25 * 2 * 160 = 80 and the light green (175, 255, 175), while
// 0 gives 160 and the red (255, 95, 95).
QColor superiorityColour(double likelihood)
{
    // White at an even chance, shading to green above it and red below it.
    const int shade = static_cast<int>(std::abs(likelihood - 0.5) * 2 * 160);
    return likelihood >= 0.5 ? QColor(255 - shade, 255, 255 - shade) : QColor(255, 255 - shade, 255 - shade);
}

} // namespace

// The grid belongs to parent and starts without rows or columns; the fill functions set its size,
// titles and sorting.
QTableWidget *statisticsGrid(QWidget *parent, const char *objectName)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setMinimumSectionSize(20);
    Colours::fillEntry(grid, Colours::kEntry);
    return grid;
}

void fillStatistics(QTableWidget *grid, const StatisticsTable &table)
{
    QStringList titles = {"Rank", "Name", "Version", "Games", "Solo %", "Leader %", "Survivor %", "Centres"};
    // One title per scoring system, in enum order; the loop over meanScore below must yield its
    // values in the same order and number.
    for (int s = 0; s < kScoringSystems; ++s)
        titles << text(scoringName(static_cast<ScoringSystem>(s)));
    titles << QStringLiteral("Low 95%") << QStringLiteral("High 95%");
    grid->verticalHeader()->hide();
    // Sorting is off while this runs, so row is both the grid row and the index into entrants. The
    // running column number has to keep step with the titles above.
    refillSorted(grid, static_cast<int>(table.entrants.size()), titles, [&](int row) {
        const EntrantStatistics &entrant = table.entrants.at(row);
        int column = 0;
        grid->setItem(row, column++, number(QByteArray::number(entrant.rank), entrant.rank));
        grid->setItem(row, column++, new QTableWidgetItem(text(entrantName(entrant.bot, entrant.name))));
        grid->setItem(row, column++, new QTableWidgetItem(text(entrant.version)));
        grid->setItem(row, column++, number(QByteArray::number(entrant.games), entrant.games));
        for (double share : {entrant.soloShare, entrant.leaderShare, entrant.survivorShare})
            grid->setItem(row, column++, number(percentText(share), share));
        grid->setItem(row, column++, number(scoreText(entrant.meanCentres), entrant.meanCentres));
        for (double mean : entrant.meanScore)
            grid->setItem(row, column++, number(scoreText(mean), mean));
        // Ends this row only: without an interval its last two cells, Low and High, stay empty.
        if (entrant.interval.method == IntervalMethod::None)
            return;
        grid->setItem(row, column++, number(scoreText(entrant.interval.low), entrant.interval.low));
        grid->setItem(row, column++, number(scoreText(entrant.interval.high), entrant.interval.high));
    });
    grid->resizeColumnsToContents();
}

void fillSuperiority(QTableWidget *grid, const StatisticsTable &table)
{
    QStringList labels;
    for (const EntrantStatistics &entrant : table.entrants)
        labels << entrantLabel(entrant);
    // A square of likelihoods reads only in its order: it is not sorted.
    grid->setSortingEnabled(false);
    grid->clear();
    grid->setRowCount(static_cast<int>(labels.size()));
    grid->setColumnCount(static_cast<int>(labels.size()));
    grid->setHorizontalHeaderLabels(labels);
    grid->setVerticalHeaderLabels(labels);
    for (int a = 0; a < grid->rowCount(); ++a) {
        for (int b = 0; b < grid->columnCount(); ++b) {
            // Row a is compared with column b, so superiority needs a row and a column for each
            // entrant, in the order of entrants.
            const std::optional<double> likelihood = table.superiority.at(a).at(b);
            if (!likelihood)
                continue;
            QTableWidgetItem *item = number(scoreText(*likelihood), *likelihood);
            item->setBackground(superiorityColour(*likelihood));
            // The backgrounds are light whatever the palette, so the text is fixed to black to
            // stay readable.
            item->setForeground(Qt::black);
            grid->setItem(a, b, item);
        }
    }
    grid->resizeColumnsToContents();
}

void fillPowerScores(QTableWidget *grid, const StatisticsTable &table)
{
    QStringList titles = {QStringLiteral("Name"), QStringLiteral("Version")};
    for (int power = 1; power <= kPowers; ++power)
        titles << text(powerAbbreviation(power));
    // A copy, because the row for the whole field is added to it and table must not change.
    QList<EntrantStatistics> rows = table.entrants;
    rows.append(table.field);
    rows.last().name = "All";
    grid->verticalHeader()->hide();
    refillSorted(grid, static_cast<int>(rows.size()), titles, [&](int row) {
        const EntrantStatistics &entrant = rows.at(row);
        grid->setItem(row, 0, new QTableWidgetItem(text(entrantName(entrant.bot, entrant.name))));
        grid->setItem(row, 1, new QTableWidgetItem(text(entrant.version)));
        // Counts from 0, while the titles count powers from 1: index 0 belongs to power 1 and
        // stands in column 2, after Name and Version.
        for (size_t power = 0; power < kPowers; ++power) {
            const int games = entrant.powers.games.at(power);
            // No games means no mean to show; a 0 here would look like a real score.
            if (games == 0)
                continue;
            const double mean = entrant.powers.mean.at(power);
            // The games appear only in the text; the value kept for sorting is the mean.
            const QByteArray shown = scoreText(mean) + " (" + QByteArray::number(games) + ')';
            grid->setItem(row, 2 + static_cast<int>(power), number(shown, mean));
        }
    });
    grid->resizeColumnsToContents();
}
