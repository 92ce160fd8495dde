#pragma once

#include "runner/game/game.h"
#include "runner/game/livegame.h"
#include "runner/records/reportcontents.h"
#include "runner/tournament/botstally.h"
#include "runner/tournament/progress.h"
#include "runner/tournament/sharedtexts.h"
#include "runner/tournament/standings.h"
#include "runner/tournament/statistics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class Game;

// What a running tournament shows and keeps beyond its records: the standings and the statistics,
// rewritten into standings.txt, stats.csv and report.html after a game's summary, the game being
// played, and the progress through the plan. Whichever front end drives the tournament gets them through
// its signals.
//
// The tables are rewritten with the summary that comes kTablesEveryMs or more after their last
// rewrite; summaries that come sooner (games of a second or less) are taken in together, that
// much later, so that a quick tournament does not spend its time rewriting a report that grows
// with every game. The tournament's end writes whatever waits.
class Scoreboard : public QObject
{
    Q_OBJECT
public:
    explicit Scoreboard(QObject *parent = nullptr);

    // A new tournament writing into folder, with totalGames games in its plan.
    void start(const QString &folder, int totalGames);
    // The tournament goes on in its folder: the finished games' summaries, as the resume check
    // found them in the records, count; the folder's seats.txt counts towards bots.txt.
    void continueFrom(const QList<GameSummary> &summaries);
    // The configured bots, in their order: bots.txt has a row for each.
    void setBots(const QStringList &bots);
    // How many games run at once; each place has its live game.
    void setPlaces(int count);
    // Follows the reports of one try, played in the given place.
    void follow(const Game &game, int place = 0);
    // A game has been played to its end.
    void gameFinished();
    // The tournament's last summary is in: standings.txt and stats.csv are written now if they
    // wait, before the tournament's last log line says it ended.
    void writeWaitingTables();
    // The tournament is over, however it ended.
    void stop();

    // At most one rewrite of the tables in this long, but for the tournament's end.
    static constexpr int kTablesEveryMs = 2000;

    const TournamentProgress &progress() const { return m_progress; }
    const Standings &standings() const { return m_standings; }

Q_SIGNALS:
    // The standings after every game's summary.
    void standingsChanged(const Standings &standings);
    void statisticsChanged(const Statistics &statistics);
    // bots.txt's table, after every try that leaves seats and when the tournament begins.
    void botsChanged(const BotsTable &bots);
    // The game being played, whenever its line-up, its centres or its players become known.
    void liveGameChanged(const LiveGame &game);
    // With several games at once, every place's game, each with its title ("Round 1 Game 3";
    // empty while the place has had none).
    void liveGamesChanged(const QStringList &titles, const QList<LiveGame> &games);
    // Games finished out of the plan's, and the clock since Run, which may be read on while it
    // runs.
    void progressChanged(const TournamentProgress &progress);

private:
    void onSeated(size_t place, const QString &title, const QStringList &bots);
    void onCentres(size_t place, int year, const QList<CentreOwnership> &centres);
    void onSummary(size_t place, const GameNumber &number, const GameSummary &summary);
    // The live games are shown once the reports that arrived together have all been taken in,
    // so a burst of reports costs one redraw rather than one each.
    void showLive();
    // One game at a time shows as before; several show together, each with its title.
    void flushLive();
    // Writes the tables now, or once kTablesEveryMs have passed since the last time.
    void writeTablesSoon();
    void writeTables();
    void writeStandings(const StatisticsTable &table) const;
    void writeTable(const char *name, const QByteArray &text) const;
    void writeReportFile(const StatisticsTable &table) const;
    ReportContents reportContents(const StatisticsTable &table) const;
    void addGame(const GameSummary &summary);
    void onSeats(const QList<SeatRecord> &seats);
    void showBots();

    QString m_folder;
    Standings m_standings;
    Statistics m_statistics;
    BotsTally m_bots;
    // Every game with a summary, with its centres by year as this run saw them.
    QList<ReportGame> m_reportGames;
    // The texts of the summaries kept above and in the statistics, one copy each.
    SharedTexts m_texts;
    QList<LiveGame> m_lives{LiveGame()};
    QStringList m_titles{QString()};
    TournamentProgress m_progress;
    QTimer m_liveDue;
    QTimer m_tablesDue;
    QElapsedTimer m_tablesWritten;
};
