#pragma once

#include <sys/types.h>

#include <vector>

// What the started processes leave behind. A helper that leaves its process group (setpgid) or
// its session (setsid) is out of reach of the group signal that stops a game; as Rokal is a
// child subreaper (see processguard.h), such a helper still descends from Rokal, and comes back
// to it as an orphan once its parent ends.
//
// Rokal's own children tell whether any helper has escaped: an orphan that came back from
// outside every started group is one. Only then is the whole process table read, once, to find
// what it left further down; a game whose helpers all stayed in their groups costs no look at
// it. (A released group that outlived its leader is waited for, so that whatever its members
// left comes back first.)
namespace strays {

// Reaps the orphans among Rokal's children that have ended, without touching a started
// process (whose handle reaps it). Runs as each child's end is signalled. Returns how many it
// reaped; one from outside every started group is a sign that a helper escaped, and the next
// stopStrays that may stop strays reads the whole table.
int reapEndedOrphans();

// After the given groups were killed and their leaders reaped: stops every descendant of Rokal
// that belongs to no started group still running and descends from none (what a running bot
// started is its own until its group is released): not the guard, and not a process of
// Rokal's own group (a program Rokal runs for itself). Waits, within a second, until each is
// gone, and reaps those that came back to Rokal, so neither a helper nor a zombie outlives the
// game that started it. While any group still runs (several games at once) it only reaps: the
// live strays wait for the moment no group runs. Returns how many processes it stopped.
int stopStrays(const std::vector<pid_t> &releasedGroups);

// How many times the whole process table has been read for strays, for the benchmarks.
int tableReads();

} // namespace strays
