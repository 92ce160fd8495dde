#pragma once

#include "model/setup.h"
#include "model/setupsection.h"
#include "runner/tournament/tournamentsetup.h"
#include "runner/tournament/tournamentview.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BotsPage;
class GamePage;
class LiveGame;
class ProblemsPage;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QTcpSocket;
class ResumePrompt;
class RoundsPage;
class SettingsStore;
class Standings;
class StandingsPage;
class StatusBoard;
class StatusPanels;
class TabControl;
class Tournament;
class TournamentProgress;
class UpDown;
class WholeNumberBox;
struct ResumePoint;
struct TournamentRefusal;

// The main window: the tournament set-up on the General and Rounds pages, the Run and
// Configuration buttons, and the status bar through which a running tournament reports.
class frmRokal : public QWidget, private TournamentView
{
    Q_OBJECT
public:
    explicit frmRokal(SettingsStore &store, QWidget *parent = nullptr);
    ~frmRokal() override;

    // Fills the pages from the store, as the window does once at start. Loading again shows
    // the store's set-up as a new window would (the settings fuzzer loads many stores into one
    // window, since building a window costs far more than loading one).
    void load();

    void EnableControls(bool bEnabled) override;
    void setStatus(int panel, const QString &text) override;
    QString status(int panel) const;

    const Setup &setup() const { return m_setup; }
    Setup &setup() { return m_setup; }
    RoundsPage *roundsPage() const { return m_rounds; }
    void showStandings(const Standings &standings) override;
    void showStatistics(const Statistics &statistics) override;
    void showBots(const BotsTable &bots) override;
    void showLiveGame(const LiveGame &game) override;
    void showLiveGames(const QStringList &titles, const QList<LiveGame> &games) override;
    void showProgress(const TournamentProgress &progress) override;
    void reportProblem(const QString &line) override;
    Tournament &tournament() const { return *m_tournament; }
    // What Resume… does once a folder is chosen: checks it and asks before going on.
    void resumeFolder(const QString &folder);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QWidget *addPage(const char *caption);
    // Puts the page's content over the whole page, growing with it.
    template <typename Page> Page *fillPage(Page *page);
    void buildGeneralPage(QWidget *page);
    // The window's and the configuration dialog's places from the last run.
    void restorePlaces();
    void LoadSettings();
    // The General page and the round plan as the [setup] section last kept them.
    void restoreSetup();
    void applyGeneralSetup(const GeneralSetup &general);
    GeneralSetup generalSetup() const;
    // What Run takes: the General page and the first row's bot.
    TournamentSetup tournamentSetup() const;
    void saveSetup();
    void cmdRunClick();
    // Why Run was refused, or the tournament stopped on an error, in a box of its own.
    void runRefused(const TournamentRefusal &refusal);
    void showReason(const QString &title, const QString &sentence);
    void cmdConfigureClick();
    void cmdResumeClick();
    void cmdRecordsClick();
    // Where the folder choosers open: the records folder when it exists, else the program's.
    QString recordsShown() const;
    // Mended: the bots' changes taken from the current settings, one problems.txt line each.
    void startResumed(const QString &folder, const ResumePoint &point, const QStringList &mended);
    void cmdSavePlanClick();
    void cmdLoadPlanClick();
    void txtNameChanged();
    void txtRoundsChanged();

    int gamesAtOnce() const;
    QString recordsFolder() const;
    bool logCentresTicked() const;
    bool logMovesTicked() const;
    void setRunCaption(const QString &caption) override;
    void setRunEnabled(bool enabled) override;
    void showTournamentFolder(const QString &folder) override;

    SettingsStore &m_store;
    Setup m_setup;
    bool bLoading = false;
    // The set-up shown is a resumed folder's, not the stored one: [setup] is left as it was,
    // as its bots' keys are those of the stored bots.
    bool m_setupFromFolder = false;
    // Where the configuration dialog was last closed, as Qt saves a window's geometry.
    QByteArray m_configPlace;

    TabControl *SSTab1 = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtIP = nullptr;
    QLineEdit *txtPort = nullptr;
    WholeNumberBox *txtRounds = nullptr;
    UpDown *udRounds = nullptr;
    WholeNumberBox *txtGamesAtOnce = nullptr;
    UpDown *udGamesAtOnce = nullptr;
    QGroupBox *Frame1 = nullptr;
    QCheckBox *chkCenters = nullptr;
    QCheckBox *chkMoves = nullptr;
    RoundsPage *m_rounds = nullptr;
    StandingsPage *m_standings = nullptr;
    ProblemsPage *m_problems = nullptr;
    BotsPage *m_bots = nullptr;
    GamePage *m_game = nullptr;
    QPushButton *cmdRun = nullptr;
    QPushButton *cmdConfigure = nullptr;
    QPushButton *cmdResume = nullptr;
    QLineEdit *txtRecords = nullptr;
    QPushButton *cmdRecords = nullptr;
    ResumePrompt *m_resumePrompt = nullptr;
    QPointer<QMessageBox> m_reasonBox;
    StatusPanels *sb = nullptr;
    QTcpSocket *ws = nullptr;
    std::unique_ptr<Tournament> m_tournament;
    StatusBoard *m_statusBoard = nullptr;
};
