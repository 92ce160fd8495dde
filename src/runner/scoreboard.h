#pragma once

#include "runner/livegame.h"
#include "runner/progress.h"
#include "runner/standings.h"

#include <QObject>
#include <QString>

class Game;
class TournamentView;

// What a running tournament shows and keeps beyond its records: the standings, rewritten into
// standings.txt after every game's summary, the game being played, and the progress through
// the plan. Whichever front end drives the tournament gets them through its view.
class Scoreboard : public QObject
{
    Q_OBJECT
public:
    explicit Scoreboard(TournamentView &view, QObject *parent = nullptr);

    // A new tournament writing into folder, with totalGames games in its plan.
    void start(const QString &folder, int totalGames);
    // The tournament goes on in its folder: the games that its results.txt already holds count.
    void continueFromResults();
    // Follows the reports of one try.
    void follow(const Game &game);
    // Counts the summary of a try played beside the one followed, in the standings only.
    void followResults(const Game &game);
    // A game has been played to its end.
    void gameFinished();
    // The tournament is over, however it ended.
    void stop();

    const TournamentProgress &progress() const { return m_progress; }

private:
    void onSeated(const QStringList &bots);
    void onCentres(int year, const QList<CentreOwnership> &centres);
    void onSummary(const GameSummary &summary);
    void onResult(const GameSummary &summary);
    void writeStandings() const;

    TournamentView &m_view;
    QString m_folder;
    Standings m_standings;
    LiveGame m_live;
    TournamentProgress m_progress;
};
