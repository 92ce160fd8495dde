#pragma once

#include "runner/game/gameid.h"
#include "runner/tournament/lineup.h"
#include "runner/tournament/tournamentsetup.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>

class Game;
class QObject;
class TournamentFiles;
struct GameSlot;
struct Setup;

// Makes each try of a game as the tournament's set-up has it: its line-up drawn from the
// tournament's draws, or, with Relaunch With the Same Line-Up, the seats of the game's last
// failed try; its records, its place, and the folders of its own files.
class GameTries
{
public:
    GameTries(Setup &setup, TournamentFiles &files) : m_setup(setup), m_files(files) {}

    // A run begins in folder with the set-up taken at Run; no game of it has failed yet.
    void begin(const TournamentSetup &setUp, const QString &folder, bool several);
    // Replaces the starting of the processes and the connection, for tests of the stepping.
    void setLaunchSeam(std::function<void()> launch) { m_launchSeam = std::move(launch); }
    bool launchReplaced() const { return static_cast<bool>(m_launchSeam); }
    LineUpDraws &draws() { return m_draws; }
    const LineUpDraws &draws() const { return m_draws; }

    // The try, ready to start in its slot.
    Game *make(const GameId &id, const GameSlot &slot, QObject *parent);
    // A try failed: with Relaunch With the Same Line-Up, the game's next try seats its bots again.
    void failed(const Game &game);

private:
    Setup &m_setup;
    TournamentFiles &m_files;
    GeneralSetup m_general;
    QString m_firstBotId;
    QString m_folder;
    bool m_several = false;
    LineUpDraws m_draws;
    std::function<void()> m_launchSeam;
    // The seats of each game's last failed try, by round and game.
    std::map<std::pair<qint16, qint16>, LineUp> m_failedLineUps;
};
