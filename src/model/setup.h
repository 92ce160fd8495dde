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

// What a tournament is set up from: the stored configuration and the round plan's games.
struct Setup
{
    QString sServerComm;
    QString sServerDir;
    qint32 lGSTO = 8;
    qint32 lEOGTO = 6;
    double lTurnTO = 15;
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

// Reads the server, the time-outs and the bots from the store, each with its default,
// into setup; it never writes to the store. The round plan is left as it is.
void readStoredSettings(const SettingsStore &store, Setup &setup);
