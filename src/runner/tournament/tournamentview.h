#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LiveGame;
struct BotsTable;
class Standings;
class Statistics;
class TournamentProgress;

// What a front end with a status bar shows of a running tournament: StatusBoard fills it from
// the tournament's events. Nothing of it is read back.
class TournamentView
{
public:
    virtual ~TournamentView() = default;

    virtual void setStatus(int panel, const QString &text) = 0;
    virtual void setRunCaption(const QString &caption) = 0;
    virtual void setRunEnabled(bool enabled) = 0;
    virtual void EnableControls(bool bEnabled) = 0;
    // Where the running tournament writes its records.
    virtual void showTournamentFolder(const QString &folder) = 0;
    // A line of problems.txt, without its date: why a try failed, or what went wrong in it.
    virtual void reportProblem(const QString &line) { Q_UNUSED(line); }
    // The standings and the statistics after every game's summary.
    virtual void showStandings(const Standings &) {}
    virtual void showStatistics(const Statistics &) {}
    // What each configured bot did so far, as bots.txt has it.
    virtual void showBots(const BotsTable &) {}
    // The game being played, whenever its line-up, its centres or its players become known.
    virtual void showLiveGame(const LiveGame &) {}
    // With several games at once, every place's game, each with its title ("Round 1 Game 3";
    // empty while the place has had none).
    virtual void showLiveGames(const QStringList &, const QList<LiveGame> &) {}
    // Games finished out of the plan's, and the clock since Run, which the view may keep reading
    // while it runs.
    virtual void showProgress(const TournamentProgress &) {}
};
