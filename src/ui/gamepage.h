#pragma once

#include <QWidget>

class CentresChart;
class LiveGame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class TournamentProgress;

// The Game page: the game being played (the line-up in seat order, each power's player once named
// and its centres from the latest ownership report, and a chart of the centres by year) and the
// tournament's progress, with a button that opens the tournament folder.
class GamePage : public QWidget
{
    Q_OBJECT
public:
    explicit GamePage(QWidget *parent);

    void showLiveGame(const LiveGame &game);
    // The page keeps progress and follows its clock while it runs.
    void showProgress(const TournamentProgress &progress);
    void showFolder(const QString &folder);

    QTableWidget *grdPowers = nullptr;
    QLabel *lblLineUp = nullptr;
    CentresChart *chart = nullptr;
    QProgressBar *prgGames = nullptr;
    QLabel *lblElapsed = nullptr;
    QLabel *lblRemaining = nullptr;
    QPushButton *cmdOpenFolder = nullptr;

private:
    void buildPowers();
    void buildProgress();
    void refreshTimes();
    void openFolder() const;

    const TournamentProgress *m_progress = nullptr;
    QTimer *m_clock = nullptr;
    QString m_folder;
};
