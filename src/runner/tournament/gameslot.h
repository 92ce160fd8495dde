#pragma once

#include "daide/observer.h"
#include "runner/game/game.h"
#include "runner/process/gameplace.h"

#include <QPointer>
#include <QTcpSocket>

#include <memory>

// One of the places where a tournament plays a game at the same time as others: its port, its
// observer connection, and the latest try it started. GameSchedule decides what it plays.
struct GameSlot
{
    // The first slot's observer is the tournament's own; the others bring their own socket.
    explicit GameSlot(Observer &shared) : observer(shared) {}
    GameSlot()
        : ownSocket(std::make_unique<QTcpSocket>()), ownObserver(std::make_unique<Observer>(*ownSocket)),
          observer(*ownObserver)
    {}

    std::unique_ptr<QTcpSocket> ownSocket;
    std::unique_ptr<Observer> ownObserver;
    Observer &observer;
    GamePlace place;
    QPointer<Game> game;
    // The status bar's word for the last problem of the try, shown when it has failed.
    QString lastProblem;
};
