/*
 * Turns the reports of games into standings, a live game and a progress count, and passes the
 * changed parts to the view. start resets all three and sets the folder, so it has to come before
 * anything that counts or writes. After that the signals of a followed game update the standings
 * and the live game, while gameFinished and stop are called directly and touch only the progress.
 */
#include "runner/scoreboard.h"

#include "runner/game.h"
#include "runner/resultsreader.h"
#include "runner/standingsfile.h"
#include "runner/tournamentview.h"

#include <QDir>
#include <QFile>

Scoreboard::Scoreboard(TournamentView &view, QObject *parent) : QObject(parent), m_view(view)
{}

void Scoreboard::start(const QString &folder, int totalGames)
{
    m_folder = folder;
    m_standings.clear();
    m_live.start({});
    m_progress.start(totalGames);
    m_view.showStandings(m_standings);
    m_view.showLiveGame(m_live);
    m_view.showProgress(m_progress);
}

void Scoreboard::continueFromResults()
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("results.txt")));
    // Without a readable file, the empty standings and the progress set by start stay, and
    // standings.txt is not written here.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray results = file.readAll();
    for (const GameSummary &summary : summariesFromResults(results))
        m_standings.addGame(summary);
    // The total is the one that start was given; only the number of games already finished is new.
    m_progress.start(m_progress.total(), finishedGames(results));
    writeStandings();
    m_view.showStandings(m_standings);
    m_view.showProgress(m_progress);
}

void Scoreboard::follow(const Game &game)
{
    // Each try is a new Game object, so it is connected anew before it starts; the connections end
    // when it is deleted.
    connect(&game, &Game::seated, this, &Scoreboard::onSeated);
    connect(&game, &Game::centresReported, this, &Scoreboard::onCentres);
    connect(&game, &Game::summarised, this, &Scoreboard::onSummary);
}

void Scoreboard::followResults(const Game &game)
{
    // Used in place of follow for a try, not with it: with both, one summary would enter the
    // standings twice.
    connect(&game, &Game::summarised, this, &Scoreboard::onResult);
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
    writeStandings();
    m_view.showLiveGame(m_live);
    m_view.showStandings(m_standings);
}

void Scoreboard::onResult(const GameSummary &summary)
{
    m_standings.addGame(summary);
    writeStandings();
    m_view.showStandings(m_standings);
}

void Scoreboard::writeStandings() const
{
    QString error;
    const QString path = QDir(m_folder).filePath(QStringLiteral("standings.txt"));
    // The table can be made again from results.txt, so a failure costs no record.
    if (!writeStandingsFile(path, standingsText(m_standings.rows()), &error))
        qWarning("Rokal: %s: %s", qPrintable(QDir::toNativeSeparators(path)), qPrintable(error));
}
