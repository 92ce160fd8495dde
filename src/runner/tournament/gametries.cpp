/*
 * Builds the Game for each try and remembers the seats of tries that failed. begin takes the run's
 * settings and folder, which make reads, so it comes first. failed stores a line-up that a later
 * make for the same round and game can seat again.
 */
#include "runner/tournament/gametries.h"

#include "runner/game/game.h"
#include "runner/tournament/gameslot.h"

#include <QDir>

void GameTries::begin(const TournamentSetup &setUp, const QString &folder, bool several)
{
    m_general = setUp.general;
    m_firstBotId = setUp.firstBotId;
    m_folder = folder;
    m_several = several;
    // The keys hold only round and game, so seats left from an earlier run would match games of
    // this one.
    m_failedLineUps.clear();
}

Game *GameTries::make(const GameId &id, const GameSlot &slot, QObject *parent)
{
    auto *game = new Game(id, m_setup, m_files, slot.observer, parent);
    game->setLaunchSeam(m_launchSeam);
    game->setRandom(m_draws.forTry(id));
    // An error-prone bot is not drawn away by the tries after its failure.
    if (const auto failed = m_failedLineUps.find({id.round, id.game});
        m_setup.bSameLineUp && failed != m_failedLineUps.end())
        game->setLineUp(failed->second);
    game->setLogCentres(m_general.bLogCenters);
    game->setLogMoves(m_general.bLogMoves);
    game->setPlace(slot.place);
    game->setFirstBot(m_firstBotId);
    game->setOneOfSeveral(m_several);
    game->setGamesFolder(QDir(m_folder).filePath(QStringLiteral("games")));
    if (!m_setup.bOutputToTerminal)
        game->setOutputFolder(QDir(m_folder).filePath(QStringLiteral("output")));
    return game;
}

void GameTries::failed(const Game &game)
{
    // A try with no line-up leaves the seats of an earlier failure in place; otherwise the latest
    // failure replaces them.
    if (game.lineUp())
        m_failedLineUps[{game.number().round, game.number().game}] = *game.lineUp();
}
