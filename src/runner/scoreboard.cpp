#include "runner/scoreboard.h"

#include "runner/game.h"
#include "runner/standingsfile.h"
#include "runner/tournamentview.h"

#include <QDir>

Scoreboard::Scoreboard(TournamentView &view, QObject *parent) : QObject(parent), m_view(view)
{}

void Scoreboard::start(const QString &folder, int totalGames)
{
    resume(folder, totalGames, {});
}

void Scoreboard::resume(const QString &folder, int totalGames, const QList<GameSummary> &played)
{
    m_folder = folder;
    m_standings.clear();
    for (const GameSummary &game : played)
        m_standings.addGame(game);
    m_live.start({});
    m_progress.start(totalGames, static_cast<int>(played.size()));
    m_view.showStandings(m_standings);
    m_view.showLiveGame(m_live);
    m_view.showProgress(m_progress);
}

void Scoreboard::follow(const Game &game)
{
    connect(&game, &Game::seated, this, &Scoreboard::onSeated);
    connect(&game, &Game::centresReported, this, &Scoreboard::onCentres);
    connect(&game, &Game::summarised, this, &Scoreboard::onSummary);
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

void Scoreboard::onSeated(const QStringList &bots)
{
    m_live.start(bots);
    m_view.showLiveGame(m_live);
}

void Scoreboard::onCentres(int year, const QList<CentreOwnership> &centres)
{
    m_live.addCentres(year, centres);
    m_view.showLiveGame(m_live);
}

void Scoreboard::onSummary(const GameSummary &summary)
{
    m_live.addSummary(summary);
    m_standings.addGame(summary);
    QString error;
    const QString path = QDir(m_folder).filePath(QStringLiteral("standings.txt"));
    // The table can be made again from results.txt, so a failure costs no record.
    if (!writeStandingsFile(path, standingsText(m_standings.rows()), &error))
        qWarning("Rokal: %s: %s", qPrintable(QDir::toNativeSeparators(path)), qPrintable(error));
    m_view.showLiveGame(m_live);
    m_view.showStandings(m_standings);
}
