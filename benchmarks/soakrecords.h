#pragma once

#include "soakrun.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// What a tournament folder holds game by game, read the way the soak compares it: results.txt's
// blocks, debug.txt's lines, centers.txt's and moves.txt's blocks per try, and games/'s files.

// A try by its round, game and try, as the record lines begin: "round,game,try".
using TryKey = QString;

struct GameRecord
{
    int finalTry = 0;
    // The results block without names and versions, sorted: what the server's play decided.
    QStringList outcome;
    // The names and versions seated, sorted: what the line-up decided. Which of them got which
    // power follows the order in which the bots joined, a race, so it is not compared.
    QStringList seated;
};

struct FolderRecords
{
    QMap<GameKey, GameRecord> games;
    int debugLines = 0;
    QMap<TryKey, QStringList> centres;
    QMap<TryKey, QStringList> moves;
    QSet<QString> gameFiles;
    // Every way the folder breaks "each game's records present once", one line each.
    QStringList faults;
};

FolderRecords readFolder(const QString &folder);

struct Comparison
{
    int equal = 0;
    // Games that an interruption cut off or that were given up before it, played on with a later
    // try than the reference's.
    QStringList replayed;
    // Games that differ from the reference with no interruption to explain it.
    QStringList faults;
};

// Compares a soaked folder with the reference, game by game. A game that was running when
// rokal-cli was interrupted, or that was given up before it (a resume plays given-up games
// again), may have gone on with a later try and so another line-up (touched); every other game must match the
// reference: its final try, the names seated, the outcome, the centres and moves of its final try and its
// files in games/.
Comparison compareWithReference(const FolderRecords &soaked, const FolderRecords &reference,
                                const QSet<GameKey> &touched);
