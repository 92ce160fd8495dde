#pragma once

#include "soakrun.h"

#include <QList>
#include <QString>

// The soak's tournament: the practice server with a share of its games faulty, and among the
// entrants practice bots that linger after the game, abort as soon as they are seated, or exit
// before they connect. Line-ups follow from the seed, the round, the game and the try, and the
// server draws its faults from the line-up, so two runs with the same seed meet the same faults.
struct SoakSetup
{
    QString workDir;
    int games = 2000;
    quint32 seed = 7;
    int gamesAtOnce = 4;
    int faultPercent = 30;
};

// Copies rokal-cli and the practice tools into workDir/bin (so every process of the soak is
// known by its program's path) and writes workDir/settings.ini and workDir/plan.ini; false with
// the reason on failure.
bool writeSoakFiles(const SoakSetup &setup, QString *error);

QString soakProgram(const SoakSetup &setup);

// rokal-cli's arguments for a fresh run into records on the given first port.
QStringList freshRunArguments(const SoakSetup &setup, const QString &records, quint16 port);

// The tournament folder rokal-cli makes in records.
QString tournamentFolder(const QString &records);

// A first port of count free ones in a row on 127.0.0.1, apart from avoid's; 0 when none was found.
quint16 freePorts(int count, quint16 avoid);

// Three kills and one full disk, in an order and at points drawn from the seed, all within the
// first 60 % of the games so that the last stretch runs long enough to measure memory in.
QList<Interruption> drawInterruptions(const SoakSetup &setup);
