#include "runner/tournament/scoreboard.h"

#include "runner/game/game.h"
#include "runner/records/reporthtml.h"
#include "runner/records/resultsreader.h"
#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"
#include "runner/tournament/tournamentview.h"

#include <QDir>
#include <QFile>

#include <algorithm>

Scoreboard::Scoreboard(TournamentView &view, QObject *parent) : QObject(parent), m_view(view)
{
    m_liveDue.setSingleShot(true);
    m_liveDue.setInterval(0);
    connect(&m_liveDue, &QTimer::timeout, this, &Scoreboard::flushLive);
}

void Scoreboard::start(const QString &folder, int totalGames)
{
    m_folder = folder;
    m_standings.clear();
    m_statistics.clear();
    m_reportGames.clear();
    setPlaces(1);
    m_progress.start(totalGames);
    m_view.showStandings(m_standings);
    m_view.showStatistics(m_statistics);
    showLive();
    m_view.showProgress(m_progress);
}

void Scoreboard::continueFromResults()
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("results.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray results = file.readAll();
    // The games before the resume have their centres by year only where centers.txt kept them.
    m_reportGames = gamesFromFolder(m_folder);
    for (const ReportGame &game : std::as_const(m_reportGames))
        addGame(game.summary);
    m_progress.start(m_progress.total(), finishedGames(results));
    writeTables();
    m_view.showStandings(m_standings);
    m_view.showStatistics(m_statistics);
    m_view.showProgress(m_progress);
}

void Scoreboard::setPlaces(int count)
{
    m_lives = QList<LiveGame>(std::max(1, count));
    m_titles = QStringList(m_lives.size());
    showLive();
}

void Scoreboard::follow(const Game &game, int place)
{
    const auto index = static_cast<size_t>(std::clamp<qsizetype>(place, 0, m_lives.size() - 1));
    const QString title = QStringLiteral("Round %1 Game %2").arg(game.number().round).arg(game.number().game);
    connect(&game, &Game::seated, this,
            [this, index, title](const QStringList &bots) { onSeated(index, title, bots); });
    connect(
        &game, &Game::centresReported, this,
        [this, index](int year, const QList<CentreOwnership> &centres) { onCentres(index, year, centres); });
    connect(&game, &Game::summarised, this,
            [this, index, number = game.number()](const GameSummary &summary) {
                onSummary(index, number, summary);
            });
}

void Scoreboard::gameFinished()
{
    m_progress.gameFinished();
    m_view.showProgress(m_progress);
}

void Scoreboard::stop()
{
    m_progress.stop();
    m_view.showProgress(m_progress);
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

void Scoreboard::onSummary(size_t place, const GameNumber &number, const GameSummary &summary)
{
    LiveGame &live = m_lives[static_cast<qsizetype>(place)];
    live.addSummary(summary);
    addGame(summary);
    m_reportGames.append(ReportGame{number.round, number.game, number.attempt, summary, live.history()});
    writeTables();
    showLive();
    m_view.showStandings(m_standings);
    m_view.showStatistics(m_statistics);
}

void Scoreboard::showLive()
{
    if (!m_liveDue.isActive())
        m_liveDue.start();
}

void Scoreboard::flushLive()
{
    if (m_lives.size() == 1)
        m_view.showLiveGame(m_lives.front());
    else
        m_view.showLiveGames(m_titles, m_lives);
}

void Scoreboard::addGame(const GameSummary &summary)
{
    m_standings.addGame(summary);
    m_statistics.addGame(summary);
}

void Scoreboard::writeTables() const
{
    // The tables can be made again from results.txt, so a failure costs no record.
    const auto write = [this](const char *name, const QByteArray &text) {
        QString error;
        const QString path = QDir(m_folder).filePath(QString::fromLatin1(name));
        if (!writeStandingsFile(path, text, &error))
            qWarning("Rokal: %s: %s", qPrintable(QDir::toNativeSeparators(path)), qPrintable(error));
    };
    write("standings.txt", standingsText(m_standings.rows()));
    const StatisticsTable table = m_statistics.table(kRecordedScoring);
    write("stats.csv", statisticsText(table));
    write("report.html",
          reportHtml(ReportContents{QDir(m_folder).dirName(), table, m_reportGames, problemLines(m_folder)}));
}
