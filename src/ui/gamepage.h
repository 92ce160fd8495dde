#pragma once

#include "runner/game/livegame.h"

#include <QDesktopServices>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class CentresChart;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class ReplayBar;
class TournamentProgress;

// The Game page: the game being played (the line-up in seat order, each power's player once named
// and its centres from the latest ownership report, and a chart of the centres by year) and the
// tournament's progress, with a button that opens the tournament folder, and the replay of a
// finished game from its record, turn by turn.
class GamePage : public QWidget
{
    Q_OBJECT
public:
    explicit GamePage(QWidget *parent);

    void showLiveGame(const LiveGame &game);
    // Several games at once: the list above the grid chooses which of them the page shows.
    void showLiveGames(const QStringList &titles, const QList<LiveGame> &games);
    // The page keeps progress and follows its clock while it runs.
    void showProgress(const TournamentProgress &progress);
    void showFolder(const QString &folder);

    QComboBox *cmbLiveGame = nullptr;
    QTableWidget *grdPowers = nullptr;
    QLabel *lblLineUp = nullptr;
    CentresChart *chart = nullptr;
    QProgressBar *prgGames = nullptr;
    QLabel *lblElapsed = nullptr;
    QLabel *lblRemaining = nullptr;
    QPushButton *cmdOpenFolder = nullptr;
    ReplayBar *replay = nullptr;
    // How Open Folder hands the folder to the desktop: the desktop's file manager, or a stand-in.
    void setFolderOpener(std::function<bool(const QUrl &)> open) { m_openFolder = std::move(open); }

private:
    void buildPowers();
    void buildProgress();
    void followTheGrowth();
    void refreshTimes();
    void showChosenGame();
    void fillGame(const LiveGame &game);
    void openFolder();

    QList<LiveGame> m_games;
    const TournamentProgress *m_progress = nullptr;
    QTimer *m_clock = nullptr;
    QString m_folder;
    std::function<bool(const QUrl &)> m_openFolder = &QDesktopServices::openUrl;
};
