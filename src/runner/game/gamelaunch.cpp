#include "runner/game/game.h"

#include "daide/observer.h"
#include "runner/game/gameprocesses.h"
#include "runner/tournament/lineup.h"

#include <utility>

// The launch of a try, in its order: the server, the observer's connection, the line-up, the
// bots.

void Game::start()
{
    m_phase = Phase::Launching;
    openRecord();
    if (m_oneOfSeveral && !m_launchSeam && !portIsFree(m_place)) {
        m_launchError = QStringLiteral("port %1 is in use by another program").arg(m_place.port);
        problem(m_launchError, QStringLiteral("Port In Use"));
        stop(GameEnd::PortInUse);
        return;
    }
    if (m_launchSeam) {
        m_launchSeam();
        if (m_phase == Phase::Launching)
            finishLaunch();
        return;
    }
    if (!startSlot(GameProcesses::kServerSlot, m_setup.sServerComm, m_setup.sServerDir,
                   QStringLiteral("server"), m_place))
        return;
    m_processes.watch();
    Q_EMIT serverStarted();
    if (!processPendingEvents(Phase::Launching))
        return;
    // The bots are started once the observer is in, so the whole wait for it counts against
    // the game-start time-out: a server that never answers ends the try as a time-out.
    m_phase = Phase::WaitingForObserver;
    tim.arm(m_setup.lGSTO);
    m_observer.Connect(m_place.host, m_place.port);
    processPendingEvents(Phase::WaitingForObserver);
}

void Game::onRepresentation()
{
    if (!reportsCount())
        return;
    Q_EMIT observerIn();
    // The observer has answered with OBS: it is in, and the bots may come.
    if (m_phase == Phase::WaitingForObserver)
        seatBots();
}

void Game::seatBots()
{
    m_phase = Phase::Seating;
    tim.disarm();
    const std::optional<LineUp> lineUp =
        m_givenLineUp
            ? m_givenLineUp
            : chooseLineUp(m_setup.objBots, static_cast<qint16>(m_number.round - 1), m_firstBotId, m_uniform);
    m_lineUp = lineUp;
    if (!lineUp) {
        failLaunch(QStringLiteral("there is no bot to seat"));
        return;
    }
    m_relays.setEnabled(m_setup.bRelay);
    QStringList names;
    for (const QString &id : *lineUp)
        names.append(m_setup.objBots.Item(id)->Name());
    m_record.noteSeats(names);
    Q_EMIT seated(names);
    for (size_t place = 0; place < lineUp->size(); ++place) {
        if (!startBot(static_cast<int>(place) + 1, m_setup.objBots.Item(lineUp->at(place))) ||
            !processPendingEvents(Phase::Seating))
            return;
    }
    finishLaunch();
}

bool Game::startBot(int seat, const Bots::Entry &bot)
{
    QString error;
    const std::optional<GamePlace> place =
        m_relays.open(seat, bot->Name(), bot->Comm(), bot->Dir(), m_place, &error);
    if (place)
        return startSlot(seat, bot->Comm(), bot->Dir(), bot->Name(), *place);
    problem(QStringLiteral("the relay of seat %1 (bot \"%2\") could not listen: %3")
                .arg(seat)
                .arg(bot->Name(), error),
            QStringLiteral("Relay Failed"));
    failLaunch(error);
    return false;
}

void Game::finishLaunch()
{
    m_phase = Phase::Playing;
    logStart();
    sYear = QStringLiteral("1900");
    tim.arm(m_setup.lGSTO);
    Q_EMIT launched();
    // A game that ended while its last bot was being started ends now that the launch is done.
    if (!m_summaryDuringLaunch.isEmpty())
        onSummary(std::exchange(m_summaryDuringLaunch, QByteArray()));
}

bool Game::startSlot(int slot, const QString &commandLine, const QString &directory, const QString &name,
                     const GamePlace &place)
{
    QString error;
    if (m_processes.start(slot, fillPlaceholders(commandLine, place), fillPlaceholders(directory, place),
                          name, &error))
        return true;
    problem(m_processes.who(slot) + QStringLiteral(" could not be started: ") + error,
            QStringLiteral("Start Failed"));
    failLaunch(error);
    return false;
}

void Game::failLaunch(const QString &reason)
{
    m_launchError = reason;
    stop(GameEnd::LaunchFailed);
}
