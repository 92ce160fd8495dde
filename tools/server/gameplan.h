#pragma once

#include "common/wire.h"

#include <QByteArray>
#include <QList>

#include <array>

// The player holding a power, as it named itself; empty for a power nobody took.
struct Seat
{
    QByteArray name;
    QByteArray version;
};

struct GameSettings
{
    int years = 3;
    quint32 seed = 1;
    bool scoEveryTurn = false;
    bool emptyGroups = false;
    bool noise = false;
    // Well-framed nonsense after every message: an observer must pass over all of it.
    bool garbage = false;
    // After this many turns, a header that promises more bytes than ever come; negative: never.
    int desyncAfter = -1;
};

struct Step
{
    QByteArray bytes;
    bool turn = false; // a NOW: the unit in which stalls and crashes are counted
    // For a NOW of Spring or Fall, the powers with units to order, one bit each (AUS bit 0).
    quint8 ordersFrom = 0;
};

// What a practice game sends to everyone watching it, decided in full when the game starts.
// The result is faked but plausible: a seeded shuffle of centres in which one power loses a
// share of its centres every Fall and is eliminated in the last one, so that every summary
// carries both a surviving and an eliminated entry.
QList<Step> planGame(const GameSettings &settings, const std::array<Seat, wire::kPowers> &seats);
