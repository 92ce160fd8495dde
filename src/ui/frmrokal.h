#pragma once

#include "model/setup.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class RoundsPage;
class SettingsStore;
class StatusPanels;
class TabControl;
class UpDown;
class WholeNumberBox;

// The main window: the tournament set-up on the General and Rounds pages, the Run and
// Configuration buttons, and the status bar through which a running tournament reports.
class frmRokal : public QWidget
{
    Q_OBJECT
public:
    explicit frmRokal(SettingsStore &store, QWidget *parent = nullptr);
    ~frmRokal() override;

    void EnableControls(bool bEnabled);
    void setStatus(int panel, const QString &text);
    QString status(int panel) const;

    const Setup &setup() const { return m_setup; }
    RoundsPage *roundsPage() const { return m_rounds; }

private:
    void buildControls();
    void buildGeneralPage(QWidget *page);
    void load();
    void LoadSettings();
    void cmdConfigureClick();
    void txtNameChanged();
    void txtRoundsChanged();

    SettingsStore &m_store;
    Setup m_setup;
    bool bLoading = false;
    bool bRunning = false;

    TabControl *SSTab1 = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtIP = nullptr;
    QLineEdit *txtPort = nullptr;
    WholeNumberBox *txtRounds = nullptr;
    UpDown *udRounds = nullptr;
    QGroupBox *Frame1 = nullptr;
    QCheckBox *chkCenters = nullptr;
    QCheckBox *chkMoves = nullptr;
    RoundsPage *m_rounds = nullptr;
    QPushButton *cmdRun = nullptr;
    QPushButton *cmdConfigure = nullptr;
    StatusPanels *sb = nullptr;
};
