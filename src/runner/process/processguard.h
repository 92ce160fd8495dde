#pragma once

#include <sys/types.h>

// Keeps what Rokal starts from outliving Rokal itself. Stopping a game stops its groups, but a
// Rokal that is killed or crashes stops nothing; so a small watcher process, forked from Rokal
// when the first group is started, learns of every group as it is started and released, and
// follows every process that descends from Rokal, even one that has left its group or its
// session (setsid) or whose parent has gone (see family.h). When Rokal ends for any reason the
// kernel closes Rokal's end of their connection, and the watcher kills every group still on its
// list, every process it has seen descend from Rokal, wherever it has gone since, and whatever
// those start while they are being killed, then exits.
//
// The watcher hears of every fork from the kernel's process events where they can be had (root
// or CAP_NET_ADMIN), filtered down to those of Rokal's family, so it costs nothing while nothing
// of Rokal's starts or ends, whatever the rest of the machine does; after each wake it lets the
// next events gather for a moment, so that a game's start or end costs a wake or two. Otherwise
// it reads /proc, soon after a group is started and then less and less often while nothing
// changes. Setting ROKAL_GUARD_SCANS_ONLY in the environment makes it read /proc even where the events could
// be had, which lets a test try both ways on one machine.
//
// Rokal also becomes the reaper of its descendants' orphans (a child subreaper): a helper whose
// parent ends comes back to Rokal instead of to init, so it stays within reach (see strays.h).
//
// The watcher is named "rokal-guard", leads a process group of its own (so a Ctrl-C meant for
// Rokal's terminal does not take it first) and ignores the usual stop signals: it always ends
// on its own within moments of Rokal. A watcher that dies all the same is noticed at once (its
// end of the connection closes) and replaced by a new one, told of every group still watched.
// Without a watcher (it could not be started) everything else works as before; stderr says so.
namespace processguard {

// A group that has just been started. Registered before anything can reap it, so its id
// cannot belong to another process yet.
void watchGroup(pid_t group);

// A group about to be reaped: from then on its id may be reused, so it must leave the list
// first. The watcher reads both messages in order, so a release always overtakes Rokal's end.
void releaseGroup(pid_t group);

// Whether the group is on the list: started and not yet released.
bool isWatched(pid_t group);
// Whether any group is on the list.
bool anyWatched();

// The watcher's process id; 0 before the first group or when there is none.
pid_t guardPid();

} // namespace processguard
