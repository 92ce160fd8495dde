#pragma once

#include "runner/tournament/tournamentview.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The main window as the tournament sees it, without a widget: the set-up is plain fields
// a test fills in, and whatever the tournament shows is kept for the test to read.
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
    int atOnce = 1;

    QMap<int, QString> status;
    // Every status change in order, as "panel: text".
    QStringList statusChanges;
    QString runCaption = QStringLiteral("Run");
    bool runEnabled = true;
    bool controlsEnabled = true;
    QString folder;
    QStringList problems;

    QString tournamentName() const override { return name; }
    QString roundsText() const override { return rounds; }
    QString serverHost() const override { return host; }
    QString serverPort() const override { return port; }
    bool logCentresTicked() const override { return logCentres; }
    bool logMovesTicked() const override { return logMoves; }
    QString firstRowBotId() const override { return firstBot; }
    int gamesAtOnce() const override { return atOnce; }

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
