#pragma once

#include "runner/game/serverloss.h"
#include "runner/relay/seatrelays.h"

#include <QObject>
#include <QString>

#include <array>
#include <utility>

class GameProcesses;

// What goes wrong in a try while it runs, in the words of the problems file: a process that
// exits, a bot that closes its connection, a server that goes away or refuses the observer,
// and, when the watchdog runs out, who held the game up as far as the relays can tell.
//
// The game hands on only what happens while its reports count; the faults that end the try
// come back as failed(), after their problem().
class GameFaults : public QObject
{
    Q_OBJECT
public:
    GameFaults(const GameProcesses &processes, const SeatRelays &relays, QObject *parent = nullptr);

    // description: "exited with code 3". begun: a turn or centre report has come.
    void processExited(int slot, const QString &description, bool begun);
    // A bot closed its relayed connection while the game was played.
    void botLeftConnection(int seat);
    // The observer's connection was closed, in the socket's words.
    void connectionLost(const QString &reason);
    // Bytes came from the server: an exited server's last words are still arriving.
    void bytesArrived() { m_serverLoss.bytesArrived(); }
    void observerRefused();
    void sendingStalled(const QString &reason);
    // The try ends: nothing that happens from now on is a fault of it.
    void tryEnded();

    // What the watchdog waited for, and that in brief. lastTurn: "Spring 1901", empty before
    // the first; refused: why the observer's last connection failed, if it did.
    std::pair<QString, QString> waitingFor(bool playing, const QString &lastTurn,
                                           const QString &refused) const;
    // The name of a slot's process in a problem: with its power once a relay knows it.
    QString who(int slot) const;
    // Every seat as it stands, which bots' processes have exited included.
    QList<SeatState> seats() const { return m_relays.states(m_botExited); }

Q_SIGNALS:
    void problem(const QString &what, const QString &brief);
    // The try can no longer succeed.
    void failed();
    // What the server sent before it went may still wait in the observer's buffers.
    void serverLeftWords();

private:
    void judgeServerLoss();

    const GameProcesses &m_processes;
    const SeatRelays &m_relays;
    ServerLoss m_serverLoss;
    std::array<bool, SeatRelays::kSeats> m_botExited{};
    bool m_ended = false;
};
