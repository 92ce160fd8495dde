#pragma once

#include "runner/tournament/standings.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;

// The Standings page: the table of standings.txt, sortable by any column, scored under the system
// chosen in the box (the file always carries Draw-Size Scoring).
class StandingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit StandingsPage(QWidget *parent);

    void showStandings(const Standings &standings);

    QComboBox *cmbScoring = nullptr;
    QTableWidget *grdStandings = nullptr;

private:
    void refill();

    Standings m_standings;
};
