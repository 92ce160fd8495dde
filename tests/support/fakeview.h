#pragma once

#include "runner/tournament/tournamentsetup.h"
#include "runner/tournament/tournamentview.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The main window without a widget: the set-up is plain fields a test fills in, taken at Run,
// and whatever the status board shows is kept for the test to read.
class FakeView : public TournamentView
{
public:
    QString name = QStringLiteral("Cup");
    QString rounds = QStringLiteral("1");
    QString host = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("16713");
    bool logCentres = false;
    bool logMoves = false;
    QString firstBot = QStringLiteral("1");
    int gamesAtOnce = 1;

    QMap<int, QString> status;
    // Every status change in order, as "panel: text".
    QStringList statusChanges;
    QString runCaption = QStringLiteral("Run");
    bool runEnabled = true;
    bool controlsEnabled = true;
    QString folder;
    QStringList problems;

    // What Run takes from the window.
    TournamentSetup tournamentSetup() const
    {
        TournamentSetup setUp;
        setUp.general.sName = name;
        setUp.general.sIP = host;
        setUp.general.sPort = port;
        setUp.general.iRounds = rounds.toInt();
        setUp.general.bLogCenters = logCentres;
        setUp.general.bLogMoves = logMoves;
        setUp.general.iGamesAtOnce = gamesAtOnce;
        setUp.firstBotId = firstBot;
        return setUp;
    }

    void setStatus(int panel, const QString &text) override
    {
        status[panel] = text;
        statusChanges.append(QStringLiteral("%1: %2").arg(panel).arg(text));
    }
    void setRunCaption(const QString &caption) override { runCaption = caption; }
    void setRunEnabled(bool enabled) override { runEnabled = enabled; }
    void EnableControls(bool bEnabled) override { controlsEnabled = bEnabled; }
    void showTournamentFolder(const QString &where) override { folder = where; }
    void reportProblem(const QString &line) override { problems.append(line); }
};
