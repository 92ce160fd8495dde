#pragma once

#include <QList>
#include <QString>

#include <optional>

// The least a game change can cost on this machine: eight processes started through Rokal's own
// process start, each waited for until it has exited and been released, and one TCP connection
// on 127.0.0.1 seen established from both ends. A game change does at least that much work, so
// the time of one round is the yardstick for the time from a summary to the next server.
//
// Plays `rounds` rounds of `commandLine` (one run of it is one of the eight) after one round to
// warm the caches, and returns the time of each round; empty with the reason on any failure.
std::optional<QList<qint64>> measureLaunchFloor(const QString &commandLine, int rounds, QString *error);
