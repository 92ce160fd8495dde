#pragma once

#include "runner/game/gameid.h"
#include "runner/records/tournamentfiles.h"

#include <QList>

#include <functional>
#include <vector>

class GameSchedule;

// The records of the games played ahead of their round while several games run at once.
// results.txt holds a round's games before the next round's, as resume reads them, so a game
// whose round is not yet the schedule's current one has its block held, in the order the games
// ended, until the rounds before it have ended.
class AheadRecords
{
public:
    AheadRecords(TournamentFiles &files, GameSchedule &schedule) : m_files(files), m_schedule(schedule) {}

    // A try's records as it ends: written at once, or held.
    void keep(const GameId &game, const GameBlock &block);
    // The try was played to its summary.
    void played(const GameId &game);
    // A round ended: the blocks of the games now current are written; recorded is told of each
    // game played, once its block is in the files.
    void writeDue(const std::function<void()> &recorded);
    // Forgets every held block; the games played to their summary among them.
    QList<GameId> drop();

private:
    struct Held
    {
        GameId game;
        GameBlock block;
        bool played = false;
    };

    TournamentFiles &m_files;
    GameSchedule &m_schedule;
    std::vector<Held> m_held;
};
