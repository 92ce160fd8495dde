#pragma once

#include "model/setupsection.h"
#include "runner/tournament/tournamentview.h"

#include <QObject>
#include <QString>

#include <array>

struct Setup;

// The tournament's view without a window: it answers from what the General page would hold,
// given on the command line and in the plan instead, and keeps the
// status texts, and tells when the tournament has made its folder and when it is idle again.
class TerminalView : public QObject, public TournamentView
{
    Q_OBJECT
public:
    TerminalView(const Setup &setup, GeneralSetup general) : m_setup(setup), m_general(std::move(general)) {}

    QString tournamentName() const override { return m_general.sName; }
    QString roundsText() const override { return QString::number(m_general.iRounds); }
    QString serverHost() const override { return m_general.sIP; }
    QString serverPort() const override { return m_general.sPort; }
    bool logCentresTicked() const override { return m_general.bLogCenters; }
    bool logMovesTicked() const override { return m_general.bLogMoves; }
    QString firstRowBotId() const override;
    int gamesAtOnce() const override { return m_general.iGamesAtOnce; }
    QString recordsFolder() const override { return m_general.sRecords; }

    void setStatus(int panel, const QString &text) override;
    void setRunCaption(const QString &) override {}
    void setRunEnabled(bool) override {}
    void EnableControls(bool bEnabled) override;
    void showTournamentFolder(const QString &folder) override { Q_EMIT folderShown(folder); }

    // The text of a status panel, 1 to 5, as the window would show it.
    QString status(int panel) const;

Q_SIGNALS:
    void folderShown(const QString &folder);
    // The tournament has ended or refused to start; status 2 says how.
    void idle();

private:
    const Setup &m_setup;
    GeneralSetup m_general;
    std::array<QString, 5> m_status;
};
