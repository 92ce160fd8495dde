#include "runner/tournament/tournament.h"

#include "runner/botcheck/checklist.h"
#include "runner/records/resumecheck.h"
#include "runner/records/tournamentini.h"
#include "runner/tournament/runchecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

Tournament::Tournament(Setup &setup, QTcpSocket &ws, QObject *parent)
    : QObject(parent), m_setup(setup), m_observer(ws),
      m_schedule([this](const GameId &game) { StartGame(game); }),
      m_programDir(QCoreApplication::applicationDirPath())
{
    connect(this, &Tournament::gameLaunched, this, [this] { m_madeFolder.keep(); });
    // The write fails deep inside a game's handlers; the tournament stops as soon as they return.
    m_files.setFailureHandler([this](const WriteFailure &) {
        QMetaObject::invokeMethod(this, &Tournament::stopForFailedWrite, Qt::QueuedConnection);
    });
    connect(&m_schedule, &GameSchedule::stateChanged, this, &Tournament::stateChanged);
    connect(&m_schedule, &GameSchedule::roundStarting, this, &Tournament::onRoundStarting);
    connect(&m_schedule, &GameSchedule::roundEnded, this,
            [this](qint16 round) { m_journal.roundEnded(round, m_setUp.general.iRounds); });
    connect(&m_schedule, &GameSchedule::lastGameStarting, this, &Tournament::lastGameStarting);
    connect(&m_schedule, &GameSchedule::gameGivenUp, &m_journal, &TournamentJournal::givenUp);
    connect(&m_journal, &TournamentJournal::logged, this, &Tournament::gameLogged);
    connect(&m_journal, &TournamentJournal::problemNoted, this, &Tournament::problemLogged);
    connect(&m_schedule, &GameSchedule::ended, this, &Tournament::onScheduleEnded);
    connect(&m_schedule, &GameSchedule::placesChanged, this, [this] {
        if (m_slots.size() > 1)
            Q_EMIT gamesInPlacesChanged(m_schedule.gamesInPlaces());
    });
    connect(&m_scoreboard, &Scoreboard::standingsChanged, this, &Tournament::standingsChanged);
    connect(&m_scoreboard, &Scoreboard::statisticsChanged, this, &Tournament::statisticsChanged);
    connect(&m_scoreboard, &Scoreboard::botsChanged, this, &Tournament::botsChanged);
    connect(&m_scoreboard, &Scoreboard::liveGameChanged, this, &Tournament::liveGameChanged);
    connect(&m_scoreboard, &Scoreboard::liveGamesChanged, this, &Tournament::liveGamesChanged);
    connect(&m_scoreboard, &Scoreboard::progressChanged, this, &Tournament::progressChanged);
}

Tournament::~Tournament()
{
    abandon();
    m_retired.freeAll();
}

void Tournament::cmdRunClick(const TournamentSetup &setUp)
{
    switch (state()) {
    case State::Idle:
        Run(setUp);
        break;
    case State::Running:
        pause();
        break;
    case State::PausePending:
    case State::Paused:
        proceed();
        break;
    case State::Finishing:
        break;
    }
}

void Tournament::Run(const TournamentSetup &setUp)
{
    if (running())
        return;
    if (const auto refusal = checkTournamentName(setUp.general.sName.trimmed())) {
        refuse(*refusal);
        return;
    }
    if (const auto refusal = takeSetUp(setUp)) {
        refuse(*refusal);
        return;
    }
    if (!checkBotsFirst())
        openAndBegin();
}

bool Tournament::checkBotsFirst()
{
    // The seam starts no process, so there is nothing to check either.
    if (m_launchSeam)
        return false;
    const QList<BotCheckPlan> plans =
        checksBeforeRound1(m_setup, m_setUp.general.iRounds, m_setUp.firstBotId, m_slots.front()->place);
    if (plans.isEmpty())
        return false;
    m_botChecks = std::make_unique<BotChecks>(plans);
    connect(m_botChecks.get(), &BotChecks::checked, this,
            [this](int, const BotCheckResult &result) { Q_EMIT botChecked(result); });
    connect(m_botChecks.get(), &BotChecks::finished, this, &Tournament::onBotsChecked);
    Q_EMIT botsChecking(static_cast<int>(plans.size()));
    m_botChecks->start();
    return true;
}

void Tournament::onBotsChecked()
{
    const QList<BotCheckResult> results = m_botChecks->results();
    const bool passed = m_botChecks->allPassed();
    m_botChecks.release()->deleteLater();
    if (passed)
        openAndBegin();
    else
        refuse({QStringLiteral("Bot Check Failed"), failureSentence(results)});
}

void Tournament::stopBotCheck()
{
    // Its processes stop with it; nothing else has begun.
    m_botChecks.reset();
    refuse({QStringLiteral("Bot Check Stopped"),
            QStringLiteral("Run was stopped while it checked the bots: no game was started.")});
}

void Tournament::openAndBegin()
{
    const QString base = recordsBase(m_setUp.general.sRecords, m_programDir);
    if (const auto refusal = checkRecordsBase(base, m_setUp.general)) {
        refuse(*refusal);
        return;
    }
    m_folder = chooseTournamentFolder(base, m_setUp.general.sName.trimmed());
    m_madeFolder.made(m_folder);
    QString error;
    if (!m_files.open(m_folder, m_setUp.general.bLogCenters, m_setUp.general.bLogMoves,
                      QStringLiteral(" - Tournament Starting"), &error)) {
        m_madeFolder.removeUnlessKept();
        refuse({QStringLiteral("Folder Not Created"),
                QStringLiteral("The tournament's folder could not be made: %1. Choose a Records Folder you "
                               "may write to on the General page.")
                    .arg(error)});
        return;
    }
    Q_EMIT gameLogged(GameId{}, QString::fromLocal8Bit(m_files.startLine()));
    m_playedBefore = 0;
    m_draws.setSeed(m_seed);
    m_draws.setCount(0);
    beginRunning(false);
    m_madeFolder.noteWritten();
    // A folder away from the program is named where the operator looks for what went wrong; the
    // status bar's tip names it too.
    if (m_setUp.general.sRecords.trimmed().isEmpty() && base != m_programDir)
        m_journal.problem(
            QStringLiteral(" - The program's folder cannot be written to: the records are in ") +
            QDir::toNativeSeparators(m_folder));
    m_schedule.begin(plan());
}

void Tournament::Resume(const QString &folder, const ResumePoint &point, const TournamentSetup &setUp)
{
    if (running())
        return;
    // The folder goes on from an earlier run: it stays whatever happens to this one.
    m_madeFolder.keep();
    if (const auto refusal = takeSetUp(setUp)) {
        refuse(*refusal);
        return;
    }
    QString error;
    if (!m_files.openForAppend(folder, m_setUp.general.bLogCenters, m_setUp.general.bLogMoves, &error)) {
        refuse({QStringLiteral("Folder Not Opened"),
                QStringLiteral("The tournament's folder could not be opened to go on with it: %1. Check that "
                               "its files are there and may be written to.")
                    .arg(error)});
        return;
    }
    m_folder = folder;
    // Each try's line-up follows from the seed and the try alone: the resumed games seat what
    // the uninterrupted tournament would have seated.
    m_draws.setSeed(point.ini.seed);
    m_draws.setCount(point.ini.draws);
    m_playedBefore = point.ini.gamesFinished();
    m_journal.log(QStringLiteral(" - Tournament Resuming"));
    m_journal.logEmptyLines(1);
    beginRunning(true);
    for (const QString &change : m_setUp.mended)
        m_journal.problem(QStringLiteral(" - Resumed with a mended bot: ") + change);
    m_scoreboard.continueFrom(point.summaries);
    // The interruption may have come between a round's last game and the lines that close it.
    if (!point.previousRoundEnded) {
        m_journal.roundEnded(static_cast<qint16>(point.iRound - 1), m_setUp.general.iRounds);
    }
    if (point.roundStarted)
        Q_EMIT roundChanged(point.iRound, m_setUp.general.iRounds);
    m_schedule.resume(plan(), GameSchedule::ResumeAt::of(point));
}

void Tournament::pause()
{
    m_schedule.pause();
}

void Tournament::proceed()
{
    m_schedule.proceed();
}

std::optional<TournamentRefusal> Tournament::takeSetUp(const TournamentSetup &setUp)
{
    m_setUp = setUp;
    m_setUp.general.iGamesAtOnce = std::clamp(setUp.general.iGamesAtOnce, 1, mostGamesAtOnce());
    std::vector<GamePlace> places;
    if (auto refusal = checkPlaces(m_setUp, m_setup, &places))
        return refusal;
    m_slots.clear();
    for (const GamePlace &place : places) {
        m_slots.push_back(m_slots.empty() ? std::make_unique<GameSlot>(m_observer)
                                          : std::make_unique<GameSlot>());
        m_slots.back()->place = place;
    }
    return std::nullopt;
}

GameSchedule::Plan Tournament::plan() const
{
    GameSchedule::Plan plan;
    plan.games = m_setup.lNumGames;
    plan.rounds = static_cast<qint16>(std::clamp(m_setUp.general.iRounds, 0, Bot::kRounds));
    plan.places = static_cast<int>(m_slots.size());
    plan.maxTries = m_setup.iMaxTries;
    plan.lGSTO = m_setup.lGSTO;
    plan.only = m_only;
    return plan;
}

void Tournament::beginRunning(bool resumed)
{
    m_failedLineUps.clear();
    Q_EMIT folderOpened(m_folder, resumed);
    m_scoreboard.start(m_folder, plannedGames(m_setup.lNumGames, m_setUp.general.iRounds));
    m_scoreboard.setPlaces(static_cast<int>(m_slots.size()));
    QStringList bots;
    for (const Bots::Entry &bot : m_setup.objBots)
        bots.append(bot->Name());
    m_scoreboard.setBots(bots);
    writeIni();
}

void Tournament::writeIni()
{
    TournamentIni ini;
    ini.general = m_setUp.general;
    ini.setup = m_setup;
    ini.iRound = m_schedule.finishedRound();
    ini.iGame = m_schedule.finishedGame();
    ini.endedAfter = m_schedule.endedAfter();
    ini.seed = m_draws.seed();
    ini.draws = m_draws.count();
    QString error;
    // The records go on without it: only a later resume needs the file. The operator is told,
    // so an interrupted tournament is not expected to resume from where it stopped.
    if (!ini.write(m_folder, &error))
        m_journal.problem(
            QStringLiteral(" - tournament.ini could not be written, so this folder cannot be resumed "
                           "from here: ") +
            error);
}

void Tournament::refuse(const TournamentRefusal &refusal)
{
    Q_EMIT refused(refusal);
}

void Tournament::onRoundStarting(qint16 round)
{
    Q_EMIT roundChanged(round, m_setUp.general.iRounds);
    m_journal.roundStarting(round, m_setUp.general.iRounds);
}

void Tournament::onScheduleEnded(bool complete)
{
    if (complete)
        endTournament(QStringLiteral(" - Ending Tournament"),
                      m_schedule.givenUp().isEmpty() ? TournamentOutcome::Ending::Completed
                                                     : TournamentOutcome::Ending::GaveUpGames,
                      m_schedule.givenUp().isEmpty() ? QStringLiteral("Tournament Completed")
                                                     : QStringLiteral("Games Given Up"));
    else
        endTournament(QStringLiteral(" - Tournament Stopped"), TournamentOutcome::Ending::Interrupted,
                      QStringLiteral("Tournament Stopped"));
}

void Tournament::StartGame(const GameId &id)
{
    GameSlot &slot = *m_slots.at(static_cast<size_t>(id.place));
    auto *game = new Game(id, m_setup, m_files, slot.observer, this);
    slot.game = game;
    slot.lastProblem.clear();
    game->setLaunchSeam(m_launchSeam);
    game->setRandom(m_draws.forTry(id));
    // An error-prone bot is not drawn away by the tries after its failure.
    if (const auto failed = m_failedLineUps.find({id.round, id.game});
        m_setup.bSameLineUp && failed != m_failedLineUps.end())
        game->setLineUp(failed->second);
    game->setLogCentres(m_setUp.general.bLogCenters);
    game->setLogMoves(m_setUp.general.bLogMoves);
    game->setPlace(slot.place);
    game->setFirstBot(m_setUp.firstBotId);
    game->setOneOfSeveral(m_slots.size() > 1);
    game->setGamesFolder(QDir(m_folder).filePath(QStringLiteral("games")));
    if (!m_setup.bOutputToTerminal)
        game->setOutputFolder(QDir(m_folder).filePath(QStringLiteral("output")));
    wire(*game, id);
    m_scoreboard.follow(*game, id.place);
    game->start();
}

void Tournament::wire(Game &game, const GameId &id)
{
    Game *const played = &game;
    connect(played, &Game::logged, this, [this, id](const QString &line) { Q_EMIT gameLogged(id, line); });
    connect(played, &Game::problemReported, this,
            [this, id](const QString &text, const QString &brief, const QString &line) {
                m_slots.at(static_cast<size_t>(id.place))->lastProblem = brief;
                Q_EMIT problemLogged(id, ProblemNote{text, line, brief, false});
            });
    connect(played, &Game::observerIn, this, [this, id] { Q_EMIT gameConnected(id); });
    connect(played, &Game::turnReported, this,
            [this, id](const TurnReport &turn) { Q_EMIT turnReported(id, turn); });
    connect(played, &Game::windingDown, this,
            [this, id](GameEnd reason) { Q_EMIT gameWindingDown(id, reason); });
    connect(played, &Game::serverStarted, this, &Tournament::serverStarted);
    connect(played, &Game::launched, this, &Tournament::gameLaunched);
    connect(played, &Game::ending, this, [this, id] { onGameEnding(id); });
    connect(played, &Game::finished, this, [this, played](GameEnd end) { onGameFinished(played, end); });
}

void Tournament::onGameEnding(const GameId &game)
{
    // The game's records are written: it counts as finished from here, even if the program
    // is stopped during the wind-down; unless one was lost, when a resume plays it again.
    if (!m_files.failure()) {
        m_schedule.gamePlayed(game);
        writeIni();
    }
    Q_EMIT gameEnding();
}

void Tournament::onGameFinished(Game *game, GameEnd end)
{
    const RetiredGames::Handling handling(m_retired);
    m_retired.retire(game);
    const GameId id = game->number();
    // A record this game could not write stops everything before another game starts.
    if (m_files.failure() && end != GameEnd::Abandoned) {
        stopForFailedWrite();
    } else {
        switch (end) {
        case GameEnd::Ended:
            m_scoreboard.gameFinished();
            m_schedule.tryEnded(id, GameSchedule::TryEnd::Played);
            break;
        case GameEnd::TimedOut:
        case GameEnd::Failed:
        case GameEnd::PortInUse:
            if (game->lineUp())
                m_failedLineUps[{id.round, id.game}] = *game->lineUp();
            if (m_schedule.state() != State::Finishing)
                Q_EMIT tryFailed(id, m_slots.at(static_cast<size_t>(id.place))->lastProblem);
            m_schedule.tryEnded(id, end == GameEnd::TimedOut ? GameSchedule::TryEnd::TimedOut
                                                             : GameSchedule::TryEnd::FailedFast);
            break;
        case GameEnd::LaunchFailed:
            // A launch that cannot succeed is never tried again: the tournament ends here.
            stopAllGames();
            m_stop = TournamentOutcome::Stop::LaunchFailed;
            endTournament(QStringLiteral(" - Tournament Stopped"), TournamentOutcome::Ending::Stopped,
                          QStringLiteral("Launch Failed"), game->launchError());
            break;
        case GameEnd::Abandoned:
            break;
        }
    }
}

void Tournament::endTournament(const QString &lastLine, TournamentOutcome::Ending ending,
                               const QString &status, const QString &reason)
{
    m_schedule.stop();
    TournamentOutcome outcome;
    outcome.ending = ending;
    outcome.status = status;
    outcome.reason = reason;
    outcome.stop = std::exchange(m_stop, TournamentOutcome::Stop::None);
    // A record that was not written makes no tournament complete, however far it went.
    if (const std::optional<WriteFailure> failure = m_files.failure()) {
        outcome.ending = TournamentOutcome::Ending::Stopped;
        outcome.stop = TournamentOutcome::Stop::WriteFailed;
        outcome.status = QStringLiteral("Write Failed");
        outcome.reason = failure->file + QStringLiteral(": ") + failure->reason;
    }
    outcome.folder = m_folder;
    outcome.planned = m_only ? 1 : plannedGames(m_setup.lNumGames, m_setUp.general.iRounds);
    outcome.played = m_playedBefore + m_schedule.played();
    outcome.givenUp = m_schedule.givenUp();
    m_scoreboard.writeWaitingTables();
    m_journal.log(lastLine);
    if (outcome.ending == TournamentOutcome::Ending::Stopped)
        m_journal.problem(QStringLiteral(" - ") + outcome.statusWithReason());
    // One game played alone is a fragment of a tournament, whose merge writes the summary.
    if (!m_only)
        for (const QString &line : outcome.closingLines())
            m_journal.problem(line, true);
    m_files.close();
    m_scoreboard.stop();
    // A Run that could not start its first game leaves no folder, so the next Run of the name
    // takes the name itself.
    if (outcome.stop == TournamentOutcome::Stop::LaunchFailed)
        outcome.folderRemoved = m_madeFolder.removeUnlessKept();
    Q_EMIT finished(outcome);
}

void Tournament::stopForFailedWrite()
{
    if (!running())
        return;
    stopAllGames();
    endTournament(QStringLiteral(" - Tournament Stopped"), TournamentOutcome::Ending::Stopped,
                  QStringLiteral("Write Failed"));
}

void Tournament::abandon()
{
    if (m_botChecks) {
        stopBotCheck();
        return;
    }
    if (!running())
        return;
    // Nothing runs while paused or between tries: nothing is cut off, and the tournament stops
    // as after the end was asked for.
    const bool cutOff = m_schedule.anyPlaying();
    stopAllGames();
    if (cutOff)
        endTournament(QStringLiteral(" - Tournament Abandoned"), TournamentOutcome::Ending::Abandoned,
                      QStringLiteral("Tournament Abandoned"));
    else
        endTournament(QStringLiteral(" - Tournament Stopped"), TournamentOutcome::Ending::Interrupted,
                      QStringLiteral("Tournament Stopped"));
}

void Tournament::finishAfterGame()
{
    // No game has begun yet, so none is waited for.
    if (m_botChecks) {
        stopBotCheck();
        return;
    }
    m_schedule.finishAfterGames();
}

void Tournament::stopAllGames()
{
    m_schedule.stop();
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        if (slot->game)
            slot->game->stop(GameEnd::Abandoned);
    }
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
