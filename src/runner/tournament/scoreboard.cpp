/*
 * Turns the signals of running games into totals, files in the tournament's folder and signals for
 * a front end. A place is an index into m_lives and m_titles, and follow ties one game's signals
 * to it. A summary passes through m_texts into the live game, the standings, the statistics and
 * the report's list. Two single-shot timers put work off: m_liveDue gathers changes to the live
 * games, m_tablesDue spaces out the rewriting of the tables. start has to come before
 * continueFrom, which adds to the totals that start empties and reuses the number of games it set.
 */
#include "runner/tournament/scoreboard.h"

#include "runner/game/game.h"
#include "runner/records/botsfile.h"
#include "runner/records/reporthtml.h"
#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"

#include <QDir>

#include <algorithm>

Scoreboard::Scoreboard(QObject *parent) : QObject(parent)
{
    m_liveDue.setSingleShot(true);
    // With an interval of zero the timer fires once the event loop has handled the events already
    // waiting.
    m_liveDue.setInterval(0);
    connect(&m_liveDue, &QTimer::timeout, this, &Scoreboard::flushLive);
    m_tablesDue.setSingleShot(true);
    connect(&m_tablesDue, &QTimer::timeout, this, &Scoreboard::writeTables);
}

void Scoreboard::start(const QString &folder, int totalGames)
{
    m_folder = folder;
    m_standings.clear();
    m_statistics.clear();
    m_bots.clear();
    m_reportGames.clear();
    m_texts.clear();
    m_tablesDue.stop();
    // An invalid clock counts as a full interval passed in writeTablesSoon, so a new tournament's
    // first summary is written at once.
    m_tablesWritten.invalidate();
    // This also drops the previous tournament's live games and titles, so a larger number of
    // places has to be set after start.
    setPlaces(1);
    m_progress.start(totalGames);
    Q_EMIT standingsChanged(m_standings);
    Q_EMIT statisticsChanged(m_statistics);
    showLive();
    Q_EMIT progressChanged(m_progress);
}

void Scoreboard::continueFrom(const QList<GameSummary> &summaries)
{
    for (const GameSummary &summary : summaries)
        if (!summary.powers.isEmpty())
            addGame(m_texts.shared(summary));
    // The report's games before the resume have their centres by year only where centers.txt kept them.
    m_reportGames = gamesFromFolder(m_folder);
    for (ReportGame &game : m_reportGames)
        game.summary = m_texts.shared(game.summary);
    for (const SeatRecord &seat : seatRecordsOfFolder(m_folder))
        m_bots.add(seat);
    showBots();
    // The size includes summaries without powers, which the loop above leaves out of the totals.
    m_progress.start(m_progress.total(), static_cast<int>(summaries.size()));
    writeTables();
    Q_EMIT standingsChanged(m_standings);
    Q_EMIT statisticsChanged(m_statistics);
    Q_EMIT progressChanged(m_progress);
}

void Scoreboard::setBots(const QStringList &bots)
{
    m_bots.setBots(bots);
    showBots();
}

void Scoreboard::onSeats(const QList<SeatRecord> &seats)
{
    for (const SeatRecord &seat : seats)
        m_bots.add(seat);
    showBots();
}

void Scoreboard::showBots()
{
    const BotsTable table = m_bots.table();
    writeTable("bots.txt", botsText(table));
    Q_EMIT botsChanged(table);
}

void Scoreboard::setPlaces(int count)
{
    // At least one place is kept, because follow clamps to the last index and flushLive reads the
    // front.
    m_lives = QList<LiveGame>(std::max(1, count));
    m_titles = QStringList(m_lives.size());
    showLive();
}

void Scoreboard::follow(const Game &game, int place)
{
    // With three places, place 5 becomes index 2. The handlers use the captured index unchecked,
    // so the places must not be reduced while a followed game can still report.
    const auto index = static_cast<size_t>(std::clamp<qsizetype>(place, 0, m_lives.size() - 1));
    const QString title = QStringLiteral("Round %1 Game %2").arg(game.number().round).arg(game.number().game);
    connect(&game, &Game::seated, this,
            [this, index, title](const QStringList &bots) { onSeated(index, title, bots); });
    connect(
        &game, &Game::centresReported, this,
        [this, index](int year, const QList<CentreOwnership> &centres) { onCentres(index, year, centres); });
    connect(&game, &Game::seatsRecorded, this, &Scoreboard::onSeats);
    connect(&game, &Game::summarised, this,
            [this, index, number = game.number()](const GameSummary &summary) {
                onSummary(index, number, summary);
            });
}

void Scoreboard::gameFinished()
{
    m_progress.gameFinished();
    Q_EMIT progressChanged(m_progress);
}

void Scoreboard::writeWaitingTables()
{
    if (!m_tablesDue.isActive())
        return;
    // The report is left out here; stop writes it later, whether or not the timer was still
    // waiting.
    m_tablesDue.stop();
    writeStandings(m_statistics.table(kRecordedScoring));
}

void Scoreboard::stop()
{
    writeWaitingTables();
    // The report shows problems.txt, which gains the tournament's last lines at its end.
    if (!m_reportGames.isEmpty())
        writeReportFile(m_statistics.table(kRecordedScoring));
    m_progress.stop();
    Q_EMIT progressChanged(m_progress);
}

void Scoreboard::onSeated(size_t place, const QString &title, const QStringList &bots)
{
    m_lives[static_cast<qsizetype>(place)].start(bots);
    m_titles[static_cast<qsizetype>(place)] = title;
    showLive();
}

void Scoreboard::onCentres(size_t place, int year, const QList<CentreOwnership> &centres)
{
    m_lives[static_cast<qsizetype>(place)].addCentres(year, centres);
    showLive();
}

void Scoreboard::onSummary(size_t place, const GameNumber &number, const GameSummary &read)
{
    // The texts are shared before anything stores the summary, so the live game, the totals and
    // the report all refer to the kept copies.
    const GameSummary summary = m_texts.shared(read);
    LiveGame &live = m_lives[static_cast<qsizetype>(place)];
    live.addSummary(summary);
    addGame(summary);
    m_reportGames.append(ReportGame{number.round, number.game, number.attempt, summary, live.history()});
    // This may write immediately, so the totals and the report's list must already hold the game.
    writeTablesSoon();
    showLive();
    Q_EMIT standingsChanged(m_standings);
    Q_EMIT statisticsChanged(m_statistics);
}

void Scoreboard::showLive()
{
    // A flush already due is enough, since it reads the live games when it fires and so includes
    // later changes.
    if (!m_liveDue.isActive())
        m_liveDue.start();
}

void Scoreboard::flushLive()
{
    if (m_lives.size() == 1)
        Q_EMIT liveGameChanged(m_lives.front());
    else
        Q_EMIT liveGamesChanged(m_titles, m_lives);
}

void Scoreboard::addGame(const GameSummary &summary)
{
    m_standings.addGame(summary);
    m_statistics.addGame(summary);
}

ReportContents Scoreboard::reportContents(const StatisticsTable &table) const
{
    return ReportContents{QDir(m_folder).dirName(), table, m_reportGames, problemLines(m_folder),
                          m_bots.table()};
}

namespace {

// The tables can be made again from results.txt, so a failure costs no record.
void warnUnwritten(const QString &path, const QString &error)
{
    qWarning("Rokal: %s: %s", qPrintable(QDir::toNativeSeparators(path)), qPrintable(error));
}

} // namespace

void Scoreboard::writeTable(const char *name, const QByteArray &text) const
{
    QString error;
    const QString path = QDir(m_folder).filePath(QString::fromLatin1(name));
    if (!writeStandingsFile(path, text, &error))
        warnUnwritten(path, error);
}

void Scoreboard::writeReportFile(const StatisticsTable &table) const
{
    QString error;
    if (!writeReport(m_folder, reportContents(table), &error))
        warnUnwritten(QDir(m_folder).filePath(QStringLiteral("report.html")), error);
}

void Scoreboard::writeTablesSoon()
{
    if (m_tablesDue.isActive())
        return;
    // A summary 500 ms after the last rewrite starts the timer with 1500 ms; one after 2300 ms is
    // written at once.
    const qint64 since = m_tablesWritten.isValid() ? m_tablesWritten.elapsed() : kTablesEveryMs;
    if (since >= kTablesEveryMs)
        writeTables();
    else
        m_tablesDue.start(static_cast<int>(kTablesEveryMs - since));
}

void Scoreboard::writeTables()
{
    // A direct call, as from continueFrom, also settles a waiting rewrite. The clock starts before
    // the writing, so the time spent writing counts towards the interval.
    m_tablesDue.stop();
    m_tablesWritten.start();
    // One table serves both stats.csv and the report, which saves going through all the games
    // twice and keeps the two in agreement.
    const StatisticsTable table = m_statistics.table(kRecordedScoring);
    writeStandings(table);
    writeReportFile(table);
}

void Scoreboard::writeStandings(const StatisticsTable &table) const
{
    writeTable("standings.txt", standingsText(m_standings.rows()));
    writeTable("stats.csv", statisticsText(table));
}
