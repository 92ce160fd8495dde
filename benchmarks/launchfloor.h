#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The least a game change can cost on this machine, measured with nothing of Rokal's: eight
// processes started with posix_spawn and reaped with waitpid, and one TCP connection on
// 127.0.0.1 made and accepted. A game change does at least that much work, so the time of one
// round is the yardstick for the time from a summary to the next server.
struct FloorFigures
{
    // The wall time of each round.
    QList<qint64> roundNs;
    // The benchmark's own processor time per round, the least a parent spends on that work.
    qint64 processorNsPerRound = 0;
};

// Plays `rounds` rounds of `program` with `arguments` (one run of it is one of the eight) after
// one round that warms the caches; empty with the reason on any failure.
std::optional<FloorFigures> measureLaunchFloor(const QString &program, const QStringList &arguments,
                                               int rounds, QString *error);
