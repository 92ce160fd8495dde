#pragma once

#include "runner/tournamentview.h"

#include <QObject>
#include <QString>

#include <array>

struct Setup;

// What the window's General page holds, given on the command line and in the plan instead.
struct RunChoices
{
    QString name;
    QString address;
    QString port;
    qint32 rounds = 1;
    bool logCentres = false;
    bool logMoves = false;
    qint32 gamesAtOnce = 1;
};

// The tournament's view without a window: it answers from the run's choices and keeps the
// status texts, and tells when the tournament has made its folder and when it is idle again.
class TerminalView : public QObject, public TournamentView
{
    Q_OBJECT
public:
    TerminalView(const Setup &setup, RunChoices choices) : m_setup(setup), m_choices(std::move(choices)) {}

    QString tournamentName() const override { return m_choices.name; }
    QString roundsText() const override { return QString::number(m_choices.rounds); }
    QString serverHost() const override { return m_choices.address; }
    QString serverPort() const override { return m_choices.port; }
    bool logCentresTicked() const override { return m_choices.logCentres; }
    bool logMovesTicked() const override { return m_choices.logMoves; }
    QString firstRowBotId() const override;
    int gamesAtOnce() const override { return m_choices.gamesAtOnce; }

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
    RunChoices m_choices;
    std::array<QString, 5> m_status;
};
