#pragma once

#include <sys/types.h>

// Keeps the process groups that Rokal starts from outliving Rokal itself. Stopping a game
// stops its groups, but a Rokal that is killed or crashes stops nothing; so a small watcher
// process, forked from Rokal when the first group is started, learns of every group as it is
// started and released. When Rokal ends for any reason the kernel closes Rokal's end of their
// connection, and the watcher kills every group still on its list, then exits.
//
// The watcher is named "rokal-guard", leads a process group of its own (so a Ctrl-C meant for
// Rokal's terminal does not take it first) and ignores the usual stop signals: it always ends
// on its own within moments of Rokal. Without a watcher (it could not be started) everything
// else works as before; stderr says so once.
namespace processguard {

// A group that has just been started. Registered before anything can reap it, so its id
// cannot belong to another process yet.
void watchGroup(pid_t group);

// A group about to be reaped: from then on its id may be reused, so it must leave the list
// first. The watcher reads both messages in order, so a release always overtakes Rokal's end.
void releaseGroup(pid_t group);

} // namespace processguard
