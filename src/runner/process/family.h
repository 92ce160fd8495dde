#pragma once

#include <sys/types.h>

// What the guard knows of Rokal's family: every process it has seen descend from Rokal, each
// with its start time so that a pid reused since is never taken for it, kept until that
// process is seen gone (not merely moved to another parent: a helper that init adopts once
// Rokal is dead stays a member). It learns of each fork as it happens from the kernel's process
// events connector (netlink, PROC_EVENT_FORK/SID/EXIT: root or CAP_NET_ADMIN, and a kernel that
// reports this pid namespace's pids); without it, from scans of /proc whose interval the guard
// backs off while nothing changes.
//
// The events are filtered in the kernel down to those of Rokal and the members (see
// eventfilter.h). A process taken in is named by the filter only once its own event has been
// read, so whatever it did before went unheard: its exit is made up for by a look at it, its
// children by a look at its children lists, and its orphans by a look at Rokal's, who as the
// child subreaper receives every orphan of the family while it lives. Once Rokal is gone every
// event is heard again.
//
// Runs in the forked guard, a copy of a threaded program: system calls only, no allocation
// and no locks, everything in static storage.
namespace family {

// Starts following Rokal's descendants. With useEvents, opens the process events where the
// kernel gives them to this process, and returns the descriptor to poll for them; otherwise,
// or when it cannot, returns -1, and scan() is the only way to learn of new members.
int begin(pid_t rokal, bool useEvents);

// Takes the events waiting on the descriptor; true when the family changed. Events lost in a
// full socket are made up for by a scan.
bool takeEvents(const pid_t *groups, int groupCount);

// Reads /proc: every process whose parent is Rokal or a member, or that belongs to one of the
// groups, becomes a member; a member that is gone is dropped. True when the family changed.
bool scan(const pid_t *groups, int groupCount);

// What scan() finds, for as long as Rokal lives, at a fraction of its cost: Rokal is the child
// subreaper, so every live member is reached through the children lists of Rokal and the
// members, and only those are read, not the whole of /proc. Scans where the kernel keeps no
// such lists. True when the family changed.
bool look(const pid_t *groups, int groupCount);

// How many members the family has now.
int size();

// Rokal is gone: kills the groups, every member, whatever a member starts meanwhile, and every
// process in a session or group that a member led, until a look finds none left (within
// moments).
void stopAll(const pid_t *groups, int groupCount);

} // namespace family
