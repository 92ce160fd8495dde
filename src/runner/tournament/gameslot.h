#pragma once

#include "daide/observer.h"
#include "runner/game/game.h"
#include "runner/tournament/gameplace.h"
#include "runner/tournament/retrypolicy.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// One of the places where a tournament plays a game at the same time as others: its port, its
// observer connection, and the game it is playing, from the first try to the last.
struct GameSlot
{
    // The first slot's observer is the tournament's own; the others bring their own socket.
    explicit GameSlot(Observer &shared) : observer(shared) { relaunch.setSingleShot(true); }
    GameSlot()
        : ownSocket(std::make_unique<QTcpSocket>()), ownObserver(std::make_unique<Observer>(*ownSocket)),
          observer(*ownObserver)
    {
        relaunch.setSingleShot(true);
    }

    // Playing a try, waiting to try again, or held to try again on Continue.
    bool busy() const { return running() || retryOnContinue; }
    bool running() const { return relaunch.isActive() || (game && game->phase() != Game::Phase::Over); }

    std::unique_ptr<QTcpSocket> ownSocket;
    std::unique_ptr<Observer> ownObserver;
    Observer &observer;
    GamePlace place;
    QPointer<Game> game;
    qint16 iGame = 0;
    qint16 iTry = 0;
    RetryPolicy retries;
    // The wait before the next try of a game whose try failed.
    QTimer relaunch;
    bool retryOnContinue = false;
    QString lastProblem;
};
