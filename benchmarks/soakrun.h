#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// One stretch of rokal-cli in the soak: a run from its start (or resume) to its exit, which is
// either the tournament's end or a fault the soak made: a kill -9, or a disk filled to the last
// byte.

// A game by its round and number, as "round:game".
using GameKey = QString;

struct Interruption
{
    enum class Kind
    {
        Kill,
        FullDisk,
    };
    Kind kind = Kind::Kill;
    // Made this long after the tournament's settled games (ended or given up, counted over
    // every stretch) reach afterGames.
    int afterGames = 0;
    int delayMs = 0;
};

struct Stretch
{
    qint64 pid = 0;
    // -1 when a signal ended it, and then the signal's number (as QProcess reports it on Linux).
    int exitCode = -1;
    int signal = 0;
    bool killed = false;
    bool diskFilled = false;
    // The games that ended or were given up in this stretch, in order, and rokal-cli's resident
    // size (KiB) read from /proc just after each of them was printed.
    QList<GameKey> settled;
    QList<qint64> residentKiB;
    // Games a try of which started here and that did not settle here.
    QSet<GameKey> unsettled;
    // Games given up here: a resume plays them again, with their next try.
    QSet<GameKey> givenUp;
    QStringList firstLines;
    QString errors;
    qint64 wallNs = 0;
};

struct StretchPlan
{
    QString program;
    QStringList arguments;
    QString workDir;
    // Games settled before this stretch, so that an interruption's count runs on across stretches.
    int settledBefore = 0;
    std::optional<Interruption> interruption;
    // The file that fills the disk of the tournament folder when a FullDisk comes.
    QString fillerPath;
};

// Runs rokal-cli in a session of its own (so its session id is its pid) with a home and
// configuration folder inside workDir and no display, until it exits.
Stretch runStretch(const StretchPlan &plan);

// Fills the file system of path with a file there until a write fails; false when it could not
// be made at all.
bool fillDisk(const QString &path);

// The processes still running (zombies left out) whose program lies under folder or whose
// session is one of sessions, one "pid name" each.
QStringList processesLeft(const QString &folder, const QList<qint64> &sessions);

// Waits up to waitMs for processesLeft to empty, reaping any orphan handed to the soak on the
// way; returns what is left then.
QStringList waitForNoProcessesLeft(const QString &folder, const QList<qint64> &sessions, int waitMs);

// Makes the soak the reaper of its orphaned descendants, so that a process that outlives
// rokal-cli is counted here and not lost to init.
void becomeSubreaper();
