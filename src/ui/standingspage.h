#pragma once

#include "runner/tournament/standings.h"
#include "runner/tournament/statistics.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;

// The Standings page: the table of standings.txt, sortable by any column, scored under the system
// chosen in the box (the file always carries Draw-Size Scoring), and in its place, as chosen in the
// second box, the statistics of stats.csv under the same system: per entrant, the likelihood of
// superiority between every two, and the record by power.
class StandingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit StandingsPage(QWidget *parent);

    void showStandings(const Standings &standings);
    void showStatistics(const Statistics &statistics);

    QComboBox *cmbScoring = nullptr;
    QTableWidget *grdStandings = nullptr;
    QComboBox *cmbTable = nullptr;
    QTableWidget *grdStatistics = nullptr;
    QTableWidget *grdSuperiority = nullptr;
    QTableWidget *grdPowerScores = nullptr;

private:
    void buildStatistics();
    void showTable(int index);
    void refill();

    Standings m_standings;
    Statistics m_statistics;
};
