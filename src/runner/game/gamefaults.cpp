#include "runner/game/gamefaults.h"

#include "runner/game/gameprocesses.h"
#include "runner/relay/attribution.h"
#include "runner/relay/seatrelay.h"

#include <QTimer>

namespace {

// A bot may close its connection on the summary before the observer has read it: a close is
// a bot leaving the game only when the summary has not followed within this long.
constexpr int kDisconnectGraceMs = 500;

} // namespace

GameFaults::GameFaults(const GameProcesses &processes, const SeatRelays &relays, QObject *parent)
    : QObject(parent), m_processes(processes), m_relays(relays)
{
    connect(&m_serverLoss, &ServerLoss::settled, this, &GameFaults::judgeServerLoss);
}

void GameFaults::processExited(int slot, const QString &description, bool begun)
{
    if (slot == GameProcesses::kServerSlot) {
        m_serverLoss.serverExited(description);
        Q_EMIT serverLeftWords();
        return;
    }
    m_botExited.at(static_cast<size_t>(slot - 1)) = true;
    Q_EMIT problem(who(slot) + QLatin1Char(' ') + description + QStringLiteral(" before the game ended"),
                   QStringLiteral("Bot Exited"));
    if (!begun)
        // The game can never get its seven players now.
        Q_EMIT failed();
    // A bot that leaves a running game ends nothing: the server puts its power in civil
    // disorder, and that is the bot's result.
}

void GameFaults::botLeftConnection(int seat)
{
    QTimer::singleShot(kDisconnectGraceMs, this, [this, seat] {
        const SeatRelay *relay = m_relays.relay(seat);
        // A bot that has connected again is still in the game.
        if (!m_ended && relay && relay->facts().openLinks == 0)
            Q_EMIT problem(who(seat) + QStringLiteral(" closed its connection before the game ended"),
                           QStringLiteral("Bot Disconnected"));
    });
}

void GameFaults::connectionLost(const QString &reason)
{
    m_serverLoss.connectionClosed(reason);
}

void GameFaults::judgeServerLoss()
{
    if (!m_serverLoss.close())
        Q_EMIT serverLeftWords();
    // The summary may have been among them, and the game ended on it.
    if (m_ended)
        return;
    if (const std::optional<QString> &exit = m_serverLoss.exit())
        Q_EMIT problem(m_processes.who(GameProcesses::kServerSlot) + QLatin1Char(' ') + *exit +
                           QStringLiteral(" before the game ended"),
                       QStringLiteral("Server Exited"));
    if (const std::optional<QString> &close = m_serverLoss.close())
        Q_EMIT problem(QStringLiteral("the server closed the observer's connection before the summary (") +
                           *close + QLatin1Char(')'),
                       QStringLiteral("Connection Closed"));
    Q_EMIT failed();
}

void GameFaults::observerRefused()
{
    Q_EMIT problem(QStringLiteral("the server refused the observer (REJ ( OBS ))"),
                   QStringLiteral("Observer Refused"));
    Q_EMIT failed();
}

void GameFaults::sendingStalled(const QString &reason)
{
    Q_EMIT problem(QStringLiteral("the observer gave up its connection before the summary (") + reason +
                       QLatin1Char(')'),
                   QStringLiteral("Server Not Reading"));
    Q_EMIT failed();
}

void GameFaults::tryEnded()
{
    m_ended = true;
    m_serverLoss.clear();
}

std::pair<QString, QString> GameFaults::waitingFor(bool playing, const QString &lastTurn,
                                                   const QString &refused) const
{
    if (!playing)
        return {QStringLiteral("the observer to get in") +
                    (refused.isEmpty() ? QString() : QStringLiteral(" (") + refused + QLatin1Char(')')),
                QStringLiteral("Observer Not In")};
    if (lastTurn.isEmpty())
        return {QStringLiteral("the first turn"), QStringLiteral("No First Turn")};
    if (const std::optional<Stall> stall = attributeStall(m_relays.states(m_botExited)))
        return {lastTurn + QStringLiteral(": ") + stall->text, stall->brief};
    return {QStringLiteral("the next turn after ") + lastTurn, QStringLiteral("Turn Overdue")};
}

QString GameFaults::who(int slot) const
{
    return m_relays.relayed(slot) ? m_relays.nameOf(slot) : m_processes.who(slot);
}
