#pragma once

#include "runner/records/loglines.h"

#include <QString>
#include <QtGlobal>

// Which try of which game a game is, and where it is played: every event about a game carries
// it, so several games at once stay apart wherever they are shown. A round of 0 names no game:
// the tournament's own lines and problems carry that.
struct GameId
{
    qint16 round = 0;
    qint16 game = 0;
    // The games of the round, as the log lines name them ("Game 3 of 6").
    qint32 games = 0;
    qint16 attempt = 0;
    // The place (0 to games at once less 1) whose port the game's server listens on.
    int place = 0;

    bool isGame() const { return round > 0; }
    // "round1-game3-try1": the name the game's own files in the folder's games/ and output/ share.
    QString fileStem() const
    {
        return QStringLiteral("round%1-game%2-try%3").arg(round).arg(game).arg(attempt);
    }
    // "[1:3]": the game as log.txt names it on each of its lines when several games run at once.
    QString tag() const { return gameTag(round, game); }
    // "Round 1 Game 3", as the summary of given-up games and the Game page name it.
    QString title() const { return QStringLiteral("Round %1 Game %2").arg(round).arg(game); }
};

// The name the game's code has long used for its identity.
using GameNumber = GameId;
