// The games of a round in their slots: one game at a time, or several at once, each on its own
// port. A round's games start in order as slots come free, and the round ends when its last game
// has ended; a failed try is played again in its own slot.
#include "runner/tournament/tournament.h"

#include "model/wholenumber.h"
#include "runner/tournament/tournamentview.h"

#include <QDir>

#include <chrono>

bool Tournament::prepareSlots()
{
    const int count = m_general.iGamesAtOnce;
    if (count > 1 && !namesThePort(m_setup.sServerComm)) {
        qWarning("Rokal: with %d games at once the server's command line must hold {port}, so that "
                 "each game's server listens on a port of its own",
                 count);
        refuseRun(QStringLiteral("No {port} For Server"));
        return false;
    }
    std::vector<std::unique_ptr<GameSlot>> slots;
    for (int k = 0; k < count; ++k) {
        const std::optional<GamePlace> place = placeOfSlot(m_view.serverHost(), m_view.serverPort(), k);
        if (!place) {
            qWarning("Rokal: %d games at once need the ports from the Server Port up, each 1 to 65535",
                     count);
            refuseRun(QStringLiteral("Invalid Server Port"));
            return false;
        }
        slots.push_back(k == 0 ? std::make_unique<GameSlot>(m_observer) : std::make_unique<GameSlot>());
        GameSlot *slot = slots.back().get();
        slot->place = *place;
        connect(&slot->relaunch, &QTimer::timeout, this, [this, slot] {
            if (bPaused) {
                slot->retryOnContinue = true;
                holdWhenIdle();
            } else {
                relaunch(*slot);
            }
        });
    }
    m_slots = std::move(slots);
    return true;
}

void Tournament::fillSlots()
{
    const qint32 games = gamesInRound();
    const auto rounds = static_cast<qint32>(leadingNumber(m_view.roundsText()));
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        // A game's start lets events run: the tournament may have ended or paused meanwhile.
        if (!bRunning || bPaused || m_finishing || iGame >= games)
            return;
        if (slot->busy())
            continue;
        // The last game of the tournament cannot be paused, unless it is its round's first.
        if (iGame > 0 && rounds == iRound && iGame + 1 == games)
            m_view.setRunEnabled(false);
        ++iGame;
        // A resumed round's games that finished before the interruption are not played again.
        while (iGame <= games && m_ended.at(static_cast<size_t>(iGame - 1)))
            ++iGame;
        if (iGame > games) {
            iGame = static_cast<qint16>(games);
            return;
        }
        slot->iGame = iGame;
        slot->iTry = static_cast<qint16>(m_resumedTries.value(iGame) + 1);
        slot->retries.newGame();
        StartGame(*slot);
    }
}

void Tournament::StartGame(GameSlot &slot)
{
    if (!m_runSeed)
        m_random.seed(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
    if (slot.game)
        slot.game->deleteLater();
    auto *game = new Game(GameNumber{iRound, slot.iGame, gamesInRound(), slot.iTry}, m_setup, m_view, m_files,
                          slot.observer, this);
    slot.game = game;
    game->setLaunchSeam(m_launchSeam);
    game->setRandom([this] { return uniform(); });
    game->setLogCentres(bLogCenters);
    game->setLogMoves(bLogMoves);
    game->setPlace(slot.place);
    game->setOneOfSeveral(m_slots.size() > 1);
    if (!m_setup.bOutputToTerminal)
        game->setOutputFolder(QDir(m_folder).filePath(QStringLiteral("output")));
    connect(game, &Game::problemReported, this, [this, game](const QString &line, const QString &brief) {
        if (GameSlot *playing = slotOf(game))
            playing->lastProblem = brief;
        m_view.reportProblem(line);
    });
    connect(game, &Game::serverStarted, this, &Tournament::serverStarted);
    connect(game, &Game::launched, this, &Tournament::gameLaunched);
    connect(game, &Game::ending, this, [this, game] { onGameEnding(*game); });
    // The line-up's draws are counted in tournament.ini as soon as they are taken.
    if (m_runSeed)
        connect(game, &Game::seated, this, &Tournament::writeIni);
    connect(game, &Game::finished, this, [this, game](GameEnd end) { onGameFinished(game, end); });
    const auto place =
        std::find_if(m_slots.begin(), m_slots.end(),
                     [&slot](const std::unique_ptr<GameSlot> &each) { return each.get() == &slot; });
    m_scoreboard.follow(*game, static_cast<int>(place - m_slots.begin()));
    showRunningGames();
    game->start();
}

void Tournament::relaunch(GameSlot &slot)
{
    // The same game again, with the next try number and a fresh line-up.
    ++slot.iTry;
    StartGame(slot);
}

void Tournament::holdWhenIdle()
{
    if (anyRunning())
        return;
    m_view.setStatus(1, QStringLiteral("Paused"));
    m_held = true;
}

bool Tournament::pauseRelaunches()
{
    bool any = false;
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        if (slot->relaunch.isActive()) {
            slot->relaunch.stop();
            slot->retryOnContinue = true;
            any = true;
        }
    }
    return any;
}

void Tournament::dropRelaunches()
{
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        slot->relaunch.stop();
        slot->retryOnContinue = false;
    }
}

void Tournament::onGameEnding(const Game &game)
{
    // The game's records are written: it counts as finished from here, even if the program
    // is stopped during the wind-down; unless one was lost, when a resume plays it again.
    if (m_files.failure()) {
        Q_EMIT gameEnding();
        return;
    }
    const auto index = static_cast<size_t>(game.number().game - 1);
    if (index < m_ended.size())
        m_ended[index] = true;
    // Before the round's first game has finished the last finished game is the previous round's.
    const auto open = std::find(m_ended.begin(), m_ended.end(), false) - m_ended.begin();
    if (open > 0) {
        m_finishedRound = iRound;
        m_finishedGame = static_cast<qint16>(open);
    }
    m_endedAfter.clear();
    for (auto later = static_cast<size_t>(open); later < m_ended.size(); ++later)
        if (m_ended[later])
            m_endedAfter << static_cast<qint16>(later + 1);
    writeIni();
    Q_EMIT gameEnding();
}

void Tournament::onGameFinished(Game *game, GameEnd end)
{
    GameSlot *slot = slotOf(game);
    if (!slot)
        return;
    // A record this game could not write stops everything before another game starts.
    if (m_files.failure() && end != GameEnd::Abandoned) {
        stopForFailedWrite();
        return;
    }
    switch (end) {
    case GameEnd::Ended:
        m_scoreboard.gameFinished();
        showRunningGames();
        // Running games finish; the pause holds once the last of them has.
        if (bPaused)
            holdWhenIdle();
        else
            NextGame();
        return;
    case GameEnd::TimedOut:
    case GameEnd::Failed:
    case GameEnd::PortInUse:
        // Once the end is asked for, a failed try is not played again.
        if (m_finishing)
            NextGame();
        else
            afterFailedTry(*slot, end);
        return;
    case GameEnd::LaunchFailed:
        // A launch that cannot succeed is never tried again: the tournament ends here.
        stopAllGames();
        endTournament(QStringLiteral(" - Tournament Stopped"), QStringLiteral("Launch Failed"));
        return;
    case GameEnd::Abandoned:
        return;
    }
}

void Tournament::afterFailedTry(GameSlot &slot, GameEnd end)
{
    if (!slot.lastProblem.isEmpty())
        m_view.setStatus(4, slot.lastProblem);
    const RetryPolicy::Decision decision =
        slot.retries.afterFailure(end != GameEnd::TimedOut, slot.iTry, m_setup.iMaxTries, m_setup.lGSTO);
    if (decision.giveUp) {
        m_files.log(QStringLiteral(" - Game Abandoned Round %1 Game %2 of %3 Try %4")
                        .arg(iRound)
                        .arg(slot.iGame)
                        .arg(gamesInRound())
                        .arg(slot.iTry));
        m_files.logEmptyLines(1);
        if (bPaused)
            holdWhenIdle();
        else
            NextGame();
        return;
    }
    // A pending pause holds before the next try, so a game that keeps failing can be stopped.
    if (bPaused) {
        slot.retryOnContinue = true;
        holdWhenIdle();
    } else if (decision.delayMs == 0) {
        relaunch(slot);
    } else {
        slot.relaunch.start(decision.delayMs);
    }
}

GameSlot *Tournament::slotOf(const Game *game) const
{
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        if (game && slot->game == game)
            return slot.get();
    }
    return nullptr;
}

bool Tournament::anyBusy() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const std::unique_ptr<GameSlot> &slot) { return slot->busy(); });
}

bool Tournament::anyRunning() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const std::unique_ptr<GameSlot> &slot) { return slot->running(); });
}

void Tournament::stopAllGames()
{
    dropRelaunches();
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        if (slot->game)
            slot->game->stop(GameEnd::Abandoned);
    }
}

void Tournament::showRunningGames()
{
    if (m_slots.size() < 2)
        return;
    QStringList running;
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        if (slot->busy())
            running << QString::number(slot->iGame);
    }
    // Once the last game is over the panel keeps the games it showed, as with one game at a time.
    if (running.isEmpty())
        return;
    m_view.setStatus(
        3, QStringLiteral("Games %1 of %2").arg(running.join(QLatin1Char(' '))).arg(gamesInRound()));
}

Game *Tournament::currentGame() const
{
    return m_slots.empty() ? nullptr : m_slots.front()->game.data();
}

std::array<qint64, 8> Tournament::processIds() const
{
    const Game *game = currentGame();
    return game ? game->processIds() : std::array<qint64, 8>{};
}
