#pragma once

#include "daide/observer.h"
#include "runner/game.h"
#include "runner/gameplace.h"

#include <QPointer>
#include <QTcpSocket>

#include <memory>

// One of the places where a tournament plays a game at the same time as others: its port, its
// observer connection, and the game it is playing, from the first try to the last.
struct GameSlot
{
    // The first slot's observer is the tournament's own; the others bring their own socket.
    explicit GameSlot(Observer &shared) : observer(shared) {}
    GameSlot()
        : ownSocket(std::make_unique<QTcpSocket>()), ownObserver(std::make_unique<Observer>(*ownSocket)),
          observer(*ownObserver)
    {}

    // Playing a try, or waiting to try again.
    bool busy() const { return retryPending || (game && game->phase() != Game::Phase::Over); }

    std::unique_ptr<QTcpSocket> ownSocket;
    std::unique_ptr<Observer> ownObserver;
    Observer &observer;
    GamePlace place;
    QPointer<Game> game;
    qint16 iGame = 0;
    qint16 iTry = 0;
    bool retryPending = false;
};
