#pragma once

#include <QString>

#include <optional>

// A small shell script that stands in for the server: it counts its starts in a file and runs
// the practice server with the arguments it was given, except that every tenth start runs one
// whose game stalls. Starts 10, 30, 50, ... seat the players and never start the game, so the
// game-start time-out ends them; starts 20, 40, 60, ... fall silent after the first turn, so the
// turn time-out does.
struct StallingServer
{
    QString script;
    QString counter;
};

// Writes the script and its counter into folder; empty with the reason on failure.
std::optional<StallingServer> writeStallingServer(const QString &folder, const QString &practiceServer,
                                                  QString *error);

// The starts counted so far; 0 before the first.
int countedStarts(const StallingServer &server);

// How many of that many starts ran a stalling server.
constexpr int stalledStarts(int starts)
{
    return starts / 10;
}
