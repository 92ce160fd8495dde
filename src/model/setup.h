#pragma once

#include "model/bots.h"

#include <QString>

#include <array>

class SettingsStore;

// Games per round: round r at index r - 1.
// The most games one round may have: the game and try counters are 16-bit, so a round of more
// could never count up to its last game. Every place a number of games comes in (the games box,
// the stored set-up, a plan file) keeps to it.
constexpr qint32 kMostGamesPerRound = 32767;
using GamesPerRound = std::array<qint32, Bot::kRounds>;

// The most tries of one game that can be asked for: a try number is 16 bits.
constexpr qint32 kMostTries = 32767;

// What a tournament is set up from: the stored configuration and the round plan's games. A new
// set-up holds the start values of the stored layout and no bots.
struct Setup
{
    Setup();

    QString sServerComm;
    QString sServerDir;
    qint32 lGSTO = 0;
    qint32 lEOGTO = 0;
    double lTurnTO = 0;
    // Tries of one game before it is given up; 0 sets no limit.
    qint32 iMaxTries = 10;
    // The processes write to Rokal's own terminal instead of files in the tournament folder.
    bool bOutputToTerminal = false;
    // Once the summary has been read the server is asked to stop at once, for a server that
    // never exits after a game; the bots keep the End of Game Time Out to exit by themselves.
    bool bStopServerAfterSummary = false;
    // A bot whose command line or directory holds "{port}" reaches the server through a relay
    // of its seat, which reads what the two say.
    bool bRelay = true;
    // Run first checks that every bot the plan can seat starts and says its name.
    bool bCheckBots = true;
    // A failed or timed-out try is tried again with the seats it had, not a fresh draw.
    bool bSameLineUp = false;
    Bots objBots;
    qint16 iNextID = 1;
    GamesPerRound lNumGames = filledGames();

    static GamesPerRound filledGames()
    {
        GamesPerRound games;
        games.fill(1);
        return games;
    }
};

// Reads the server, the time-outs, the tries limit, the output choice and the bots from the store, each with
// its default, into setup; it never writes to the store. The round plan is left as it is.
void readStoredSettings(const SettingsStore &store, Setup &setup);

// Writes every value of the stored layout: the server, the time-outs and the bots as they
// stand, each bot in the section of its Ordinal. Sections above the bot count are left as they are.
void writeStoredSettings(SettingsStore &store, const Setup &setup);
