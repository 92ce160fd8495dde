#pragma once

#include <QString>

class SettingsStore;
struct Setup;

// What the General page holds, kept between runs in the [setup] section of the store. A new one
// holds the start values of a first run; sIP has none of its own: the window puts the machine's
// address there before reading.
struct GeneralSetup
{
    GeneralSetup();

    QString sName;
    QString sIP;
    QString sPort;
    qint32 iRounds = 0;
    bool bLogCenters = false;
    bool bLogMoves = false;
    // Games played at the same time, each on its own port: 1 to the number of processors.
    qint32 iGamesAtOnce = 1;
    // Where the tournament folders are made; empty for the program's folder (see recordsBase).
    QString sRecords;
};

// The most games at once: one per processor of this machine.
qint32 mostGamesAtOnce();

// Reads the [setup] section: the General page's values into general, and the round plan (games
// per round, every bot's Min and Max per round) into setup, whose bots must already be loaded.
// A bot's limits are found under its stored key, the number of its bot section. An absent or
// invalid value leaves what general and setup held, so the start value stays.
void readSetupSection(const SettingsStore &store, GeneralSetup &general, Setup &setup);

// Writes the whole [setup] section for the bots as they stand, each under its Ordinal, which is
// the number of the bot section it is stored in. Limits stored for bots that are gone are
// cleared, so a bot added later under the same key starts without them.
void writeSetupSection(SettingsStore &store, const GeneralSetup &general, const Setup &setup);
