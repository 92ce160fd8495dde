/*
 * Shows the results of a tournament in four tables that lie in the same place, one visible at a
 * time. New standings or statistics are stored and then go through refill, which rebuilds all four
 * tables under the scoring system chosen in cmbScoring. The hidden tables are therefore up to date
 * as well, and showTable only has to switch visibility when another one is picked.
 */
#include "ui/standingspage.h"

#include "runner/records/standingsfile.h"
#include "ui/growth.h"
#include "ui/numberitem.h"
#include "ui/palette.h"
#include "ui/statisticstables.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <array>

namespace {

// The header titles and the column widths in the constructor follow this order, and ColumnCount
// must stay last because it gives their number.
enum Column
{
    Rank,
    Name,
    Version,
    Games,
    Solos,
    Draws,
    Survivals,
    Eliminations,
    Centres,
    Score,
    ColumnCount
};

// Keeps the number beside its text, since plain text items would sort 10 before 9.
QTableWidgetItem *numberItem(int value)
{
    return new NumberItem(QString::number(value), value);
}

} // namespace

StandingsPage::StandingsPage(QWidget *parent) : QWidget(parent)
{
    auto *label = new QLabel(QStringLiteral("Scoring"), this);
    label->setObjectName(QStringLiteral("lblScoring"));
    label->setGeometry(8, 28, 57, 21);
    cmbScoring = new QComboBox(this);
    cmbScoring->setObjectName(QStringLiteral("cmbScoring"));
    cmbScoring->setGeometry(72, 28, 161, 21);
    // In the order of ScoringSystem.
    cmbScoring->addItems({QStringLiteral("Draw-Size Scoring"), QStringLiteral("Sum of Squares"),
                          QStringLiteral("Centre Count"), QStringLiteral("DAIDE Standard")});
    Colours::fillEntry(cmbScoring, Colours::kEntry);
    label->setBuddy(cmbScoring);

    grdStandings = new QTableWidget(0, ColumnCount, this);
    grdStandings->setObjectName(QStringLiteral("grdStandings"));
    grdStandings->setGeometry(8, 56, 475, 289);
    grdStandings->setHorizontalHeaderLabels({"Rank", "Name", "Version", "Games", "Solos", "Draws",
                                             "Survivals", "Eliminations", "Centres", "Score"});
    grdStandings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStandings->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStandings->setTabKeyNavigation(false);
    grdStandings->verticalHeader()->hide();
    grdStandings->verticalHeader()->setDefaultSectionSize(20);
    // Widths that hold the titles side by side in the page; the name takes what is left.
    const std::array<int, ColumnCount> widths = {44, 0, 44, 38, 34, 36, 50, 62, 42, 40};
    // Name has width 0 here because the Stretch mode set below replaces it. The other nine add up
    // to 390, which leaves Name about 85 of the grid's starting width of 475, less the frame and
    // any scroll bar.
    for (int c = 0; c < ColumnCount; ++c)
        grdStandings->setColumnWidth(c, widths.at(static_cast<size_t>(c)));
    grdStandings->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    grdStandings->horizontalHeader()->setMinimumSectionSize(20);
    // Set before sorting is switched on, because switching it on sorts at once by the header's
    // indicator.
    grdStandings->horizontalHeader()->setSortIndicator(Rank, Qt::AscendingOrder);
    grdStandings->setSortingEnabled(true);
    Colours::fillEntry(grdStandings, Colours::kEntry);

    // Has to come after grdStandings is placed, whose geometry the other grids copy, and before
    // the growth list below, which takes their pointers.
    buildStatistics();
    // The tables take the page's growth; the standings' Name column stretches.
    (new GrowingPlaces(this, QSize(491, 353)))
        ->follow({grdStandings, grdStatistics, grdSuperiority, grdPowerScores}, Grow::kFill);
    // Connected last: filling the empty box already changes its index from -1 to 0, and a refill
    // at that point would meet grids that do not exist yet.
    connect(cmbScoring, &QComboBox::currentIndexChanged, this, &StandingsPage::refill);
}

void StandingsPage::buildStatistics()
{
    auto *label = new QLabel(QStringLiteral("Show"), this);
    label->setObjectName(QStringLiteral("lblTable"));
    label->setGeometry(248, 28, 41, 21);
    cmbTable = new QComboBox(this);
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    cmbTable->setGeometry(288, 28, 161, 21);
    // In the order of the grids below.
    cmbTable->addItems({QStringLiteral("Standings"), QStringLiteral("Statistics"),
                        QStringLiteral("Superiority"), QStringLiteral("By Power")});
    Colours::fillEntry(cmbTable, Colours::kEntry);
    label->setBuddy(cmbTable);
    grdStatistics = statisticsGrid(this, "grdStatistics");
    grdSuperiority = statisticsGrid(this, "grdSuperiority");
    grdPowerScores = statisticsGrid(this, "grdPowerScores");
    // The three grids start hidden, so the page opens with the standings, which match the first
    // entry of cmbTable.
    for (QTableWidget *grid : {grdStatistics, grdSuperiority, grdPowerScores}) {
        grid->setGeometry(grdStandings->geometry());
        grid->hide();
    }
    connect(cmbTable, &QComboBox::currentIndexChanged, this, &StandingsPage::showTable);
}

// Shows the grid whose place in the array equals index and hides the others: index 2 shows
// grdSuperiority. With index -1, an empty choice, no grid is shown.
void StandingsPage::showTable(int index)
{
    const std::array<QTableWidget *, 4> grids = {grdStandings, grdStatistics, grdSuperiority, grdPowerScores};
    for (size_t g = 0; g < grids.size(); ++g)
        grids.at(g)->setVisible(int(g) == index);
}

// The statistics stored earlier stay as they are; refill draws both sets again.
void StandingsPage::showStandings(const Standings &standings)
{
    m_standings = standings;
    refill();
}

void StandingsPage::showStatistics(const Statistics &statistics)
{
    m_statistics = statistics;
    refill();
}

void StandingsPage::refill()
{
    // The cast relies on the box's entries standing in the order of ScoringSystem; the constructor
    // has filled the box, so an entry is selected from the start.
    const auto system = static_cast<ScoringSystem>(cmbScoring->currentIndex());
    const StatisticsTable table = m_statistics.table(system);
    fillStatistics(grdStatistics, table);
    fillSuperiority(grdSuperiority, table);
    fillPowerScores(grdPowerScores, table);
    const QList<StandingsRow> rows = m_standings.rows(system);
    // Rows go in unsorted; the table then sorts them by the column the operator chose.
    grdStandings->setSortingEnabled(false);
    // Surplus rows from an earlier, longer list are dropped here; cells that remain get new items
    // below, and setItem deletes the ones they replace.
    grdStandings->setRowCount(static_cast<int>(rows.size()));
    // With sorting on, setting the cell in the sort column could move the row at once, and the
    // remaining cells of row r would land in another entrant's row.
    for (int r = 0; r < grdStandings->rowCount(); ++r) {
        const StandingsRow &row = rows.at(r);
        grdStandings->setItem(r, Rank, numberItem(row.rank));
        grdStandings->setItem(r, Name,
                              new QTableWidgetItem(QString::fromUtf8(entrantName(row.bot, row.name))));
        grdStandings->setItem(r, Version, new QTableWidgetItem(QString::fromUtf8(row.version)));
        grdStandings->setItem(r, Games, numberItem(row.games));
        grdStandings->setItem(r, Solos, numberItem(row.solos));
        grdStandings->setItem(r, Draws, numberItem(row.draws));
        grdStandings->setItem(r, Survivals, numberItem(row.survivals));
        grdStandings->setItem(r, Eliminations, numberItem(row.eliminations));
        grdStandings->setItem(r, Centres, numberItem(row.centres));
        grdStandings->setItem(r, Score, new NumberItem(QString::fromLatin1(scoreText(row.score)), row.score));
    }
    // Sorts straight away by the header's current column and direction, so the operator's choice
    // outlives a refill.
    grdStandings->setSortingEnabled(true);
}
