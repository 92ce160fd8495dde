/*
 * Takes a tournament from its set-up to the end of each try. Run checks the name and the set-up,
 * may have the bots checked, then opens a new folder; Resume appends to an existing one and
 * restores the seed, the draw count and the earlier results. Both pass through takeSetUp and then
 * beginRunning, and hand the schedule a plan last. The schedule calls back into StartGame, which
 * has a Game made for a slot, wires its signals and starts it. The game's end returns through
 * onGameEnding and onGameFinished, which report it to the schedule.
 */
#include "runner/tournament/tournament.h"

#include "runner/records/loglines.h"

#include "runner/botcheck/checklist.h"
#include "runner/records/resumecheck.h"
#include "runner/records/tournamentini.h"
#include "runner/tournament/gameslot.h"
#include "runner/tournament/runchecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

Tournament::Tournament(Setup &setup, QTcpSocket &ws, QObject *parent)
    : QObject(parent), m_setup(setup), m_observer(ws),
      m_schedule([this](const GameId &game) { StartGame(game); }), m_tries(setup, m_files),
      m_programDir(QCoreApplication::applicationDirPath())
{
    // A folder in which a game was launched must survive a later removeUnlessKept.
    connect(this, &Tournament::gameLaunched, this, [this] { m_madeFolder.keep(); });
    // The write fails deep inside a game's handlers; the tournament stops as soon as they return.
    m_files.setFailureHandler([this](const WriteFailure &) {
        // By the time the queued call runs, onGameFinished may have ended the tournament for the
        // same failure; stopForFailedWrite then finds nothing running and returns.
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
    // The slots are counted at each change, not here, because takeSetUp builds them anew for every
    // run.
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
    connect(&m_firstCheck, &FirstCheck::checking, this, &Tournament::botsChecking);
    connect(&m_firstCheck, &FirstCheck::checked, this, &Tournament::botChecked);
    connect(&m_firstCheck, &FirstCheck::passed, this, &Tournament::openAndBegin);
    connect(&m_firstCheck, &FirstCheck::refused, this, &Tournament::refuse);
}

Tournament::~Tournament()
{
    // A game that ends while it is being stopped is still retired by onGameFinished, so the
    // retired games are freed only after this. If a tournament was running, finished is emitted
    // from here.
    abandon();
    m_retired.freeAll();
}

void Tournament::cmdRunClick(const TournamentSetup &setUp)
{
    // While the bots are checked the state can still be Idle; the press then reaches Run, which
    // ignores it because running() counts the check.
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
    // The name is checked before takeSetUp, so a bad name leaves the set-up and slots of the last
    // run as they were.
    if (const auto refusal = checkTournamentName(setUp.general.sName.trimmed())) {
        refuse(*refusal);
        return;
    }
    if (const auto refusal = takeSetUp(setUp)) {
        refuse(*refusal);
        return;
    }
    // When a check starts, Run returns here and the rest follows from the check's passed or
    // refused signal.
    if (!checkBotsFirst())
        openAndBegin();
}

// Needs the slots that takeSetUp filled, since the check uses the first slot's place.
bool Tournament::checkBotsFirst()
{
    // The seam starts no process, so there is nothing to check either.
    return !m_tries.launchReplaced() &&
           m_firstCheck.start(checksBeforeRound1(m_setup, m_setUp.general.iRounds, m_setUp.firstBotId,
                                                 m_slots.front()->place));
}

void Tournament::openAndBegin()
{
    // Everything is read from m_setUp, because this may run long after Run has returned, once the
    // bots have passed.
    const QString base = recordsBase(m_setUp.general.sRecords, m_programDir);
    if (const auto refusal = checkRecordsBase(base, m_setUp.general)) {
        refuse(*refusal);
        return;
    }
    m_folder = chooseTournamentFolder(base, m_setUp.general.sName.trimmed());
    // Noted before the files are opened, so that the failure branch below can take the folder away
    // again.
    m_madeFolder.made(m_folder);
    QString error;
    if (!m_files.open(m_folder, m_setUp.general.bLogCenters, m_setUp.general.bLogMoves,
                      QLatin1String(logtext::kTournamentStarting), &error)) {
        m_madeFolder.removeUnlessKept();
        refuse({QStringLiteral("Folder Not Created"),
                QStringLiteral("The tournament's folder could not be made: %1. Choose a Records Folder you "
                               "may write to on the General page.")
                    .arg(error)});
        return;
    }
    // The opening line went to open and not through the journal, so its signal has to be sent by
    // hand.
    Q_EMIT gameLogged(GameId{}, QString::fromLocal8Bit(m_files.startLine()));
    m_playedBefore = 0;
    m_tries.draws().setSeed(m_seed);
    m_tries.draws().setCount(0);
    beginRunning(false);
    m_madeFolder.noteWritten();
    // A folder away from the program is named where the operator looks for what went wrong; the
    // status bar's tip names it too.
    if (m_setUp.general.sRecords.trimmed().isEmpty() && base != m_programDir)
        m_journal.problem(
            QStringLiteral(" - The program's folder cannot be written to: the records are in ") +
            QDir::toNativeSeparators(m_folder));
    // Comes last, because StartGame relies on the slots, the tries and the scoreboard being ready.
    m_schedule.begin(plan());
}

// Unlike Run, this checks neither the name nor the bots and chooses no folder.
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
    // Set only once the files are open, so a refused resume leaves the previous folder's path in
    // place.
    m_folder = folder;
    // Each try's line-up follows from the seed and the try alone: the resumed games seat what
    // the uninterrupted tournament would have seated.
    m_tries.draws().setSeed(point.ini.seed);
    // Seed and count are restored before beginRunning, which writes both into tournament.ini;
    // otherwise the file would lose its place in the draws.
    m_tries.draws().setCount(point.ini.draws);
    m_playedBefore = point.ini.gamesFinished();
    m_journal.log(QLatin1String(logtext::kTournamentResuming));
    m_journal.logEmptyLines(1);
    beginRunning(true);
    for (const QString &change : m_setUp.mended)
        m_journal.problem(QStringLiteral(" - Resumed with a mended bot: ") + change);
    m_scoreboard.continueFrom(point.summaries);
    // The interruption may have come between a round's last game and the lines that close it.
    if (!point.previousRoundEnded) {
        // Resuming at round 3 with round 2 not closed logs the end of round 2 here.
        m_journal.roundEnded(static_cast<qint16>(point.iRound - 1), m_setUp.general.iRounds);
    }
    // A round that had not started yet is left to onRoundStarting, which also logs it.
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
    // A request of 0 becomes 1, and one above mostGamesAtOnce() becomes that limit. The places and
    // tournament.ini both see the clamped number.
    m_setUp.general.iGamesAtOnce = std::clamp(setUp.general.iGamesAtOnce, 1, mostGamesAtOnce());
    // Gathered in a local list, so a refusal leaves the old slots standing, though m_setUp has
    // already been replaced.
    std::vector<GamePlace> places;
    if (auto refusal = checkPlaces(m_setUp, m_setup, &places))
        return refusal;
    m_slots.clear();
    for (const GamePlace &place : places) {
        // Only the first slot is given the tournament's own observer, the one built on the socket;
        // currentGame and processIds look at that slot too.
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
    // Clamped before the cast, because a large number would wrap in a qint16: 70000 would turn
    // into 4464.
    plan.rounds = static_cast<qint16>(std::clamp(m_setUp.general.iRounds, 0, Bot::kRounds));
    plan.places = static_cast<int>(m_slots.size());
    plan.maxTries = m_setup.iMaxTries;
    plan.lGSTO = m_setup.lGSTO;
    plan.only = m_only;
    return plan;
}

void Tournament::beginRunning(bool resumed)
{
    m_tries.begin(m_setUp, m_folder, m_slots.size() > 1);
    // Sent before the scoreboard starts, so front ends know the folder before results arrive.
    Q_EMIT folderOpened(m_folder, resumed);
    m_scoreboard.start(m_folder, plannedGames(m_setup.lNumGames, m_setUp.general.iRounds));
    m_scoreboard.setPlaces(static_cast<int>(m_slots.size()));
    QStringList bots;
    for (const Bots::Entry &bot : m_setup.objBots)
        bots.append(bot->Name());
    m_scoreboard.setBots(bots);
    // Written at once, so a run interrupted during its first game already has the file.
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
    // Resume hands the seed and the count back to the draws, so they are saved together with the
    // progress.
    ini.seed = m_tries.draws().seed();
    ini.draws = m_tries.draws().count();
    QString error;
    // The records go on without it: only a later resume needs the file. The operator is told,
    // so an interrupted tournament is not expected to resume from where it stopped.
    if (!ini.write(m_folder, &error))
        m_journal.problem(
            QStringLiteral(" - tournament.ini could not be written, so this folder cannot be resumed "
                           "from here: ") +
            error);
}

// Only tells the front ends: it undoes nothing, and each caller must return by itself.
void Tournament::refuse(const TournamentRefusal &refusal)
{
    Q_EMIT refused(refusal);
}

void Tournament::onRoundStarting(qint16 round)
{
    Q_EMIT roundChanged(round, m_setUp.general.iRounds);
    m_journal.roundStarting(round, m_setUp.general.iRounds);
}

void Tournament::StartGame(const GameId &id)
{
    // The place is the index into m_slots; at() throws if it is out of range.
    GameSlot &slot = *m_slots.at(static_cast<size_t>(id.place));
    Game *game = m_tries.make(id, slot, this);
    slot.game = game;
    // Cleared so that tryFailed cannot name a problem of the slot's previous try.
    slot.lastProblem.clear();
    // Signals are connected and the scoreboard follows before start, or whatever the game reports
    // while starting would be missed.
    wire(*game, id);
    m_scoreboard.follow(*game, id.place);
    game->start();
}

// The lambdas copy the id, because they run long after the caller's reference has gone.
void Tournament::wire(Game &game, const GameId &id)
{
    Game *const played = &game;
    connect(played, &Game::logged, this, [this, id](const QString &line) { Q_EMIT gameLogged(id, line); });
    connect(played, &Game::problemReported, this,
            [this, id](const QString &text, const QString &brief, const QString &line) {
                // Kept for onGameFinished, which passes it on with tryFailed.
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
        // Goes before writeIni, which reads the finished games from the schedule.
        m_schedule.gamePlayed(game);
        writeIni();
    }
    Q_EMIT gameEnding();
}

void Tournament::onGameFinished(Game *game, GameEnd end)
{
    // The game is still emitting its signal and is read again below after being retired, so the
    // guard spans the whole handler.
    const RetiredGames::Handling handling(m_retired);
    m_retired.retire(game);
    const GameId id = game->number();
    // A record this game could not write stops everything before another game starts.
    if (m_files.failure() && end != GameEnd::Abandoned) {
        stopForFailedWrite();
    } else {
        switch (end) {
        case GameEnd::Ended:
            // Counted before tryEnded, which may start the next game or end the tournament and
            // with it the scoreboard.
            m_scoreboard.gameFinished();
            m_schedule.tryEnded(id, GameSchedule::TryEnd::Played);
            break;
        case GameEnd::TimedOut:
        case GameEnd::Failed:
        case GameEnd::PortInUse:
            m_tries.failed(*game);
            // While finishing, no further try follows, so none is announced.
            if (m_schedule.state() != State::Finishing)
                Q_EMIT tryFailed(id, m_slots.at(static_cast<size_t>(id.place))->lastProblem);
            // Comes after tryFailed, since the slot's next start clears lastProblem. Failed and
            // PortInUse both count as failing fast; only a timeout is told apart.
            m_schedule.tryEnded(id, end == GameEnd::TimedOut ? GameSchedule::TryEnd::TimedOut
                                                             : GameSchedule::TryEnd::FailedFast);
            break;
        case GameEnd::LaunchFailed:
            // A launch that cannot succeed is never tried again: the tournament ends here.
            stopAllGames();
            // Set before endTournament, which takes the value, resets it and, for a failed launch,
            // removes the folder unless it is kept.
            m_stop = TournamentOutcome::Stop::LaunchFailed;
            endTournament(QLatin1String(logtext::kTournamentStopped), TournamentOutcome::Ending::Stopped,
                          QStringLiteral("Launch Failed"), game->launchError());
            break;
        // Whoever stopped the game also ends the tournament, so the schedule is told nothing.
        case GameEnd::Abandoned:
            break;
        }
    }
}

Game *Tournament::currentGame() const
{
    // Before the first set-up is taken there are no slots, and front() on an empty vector would be
    // undefined.
    return m_slots.empty() ? nullptr : m_slots.front()->game.data();
}

std::array<qint64, 8> Tournament::processIds() const
{
    const Game *game = currentGame();
    return game ? game->processIds() : std::array<qint64, 8>{};
}
