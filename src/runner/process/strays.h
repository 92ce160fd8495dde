#pragma once

// What the started processes leave behind. A helper that leaves its process group (setpgid) or
// its session (setsid) is out of reach of the group signal that stops a game; as Rokal is a
// child subreaper (see processguard.h), such a helper still descends from Rokal, and comes back
// to it as an orphan once its parent ends.
namespace strays {

// Stops every descendant of Rokal that belongs to no started group still running and descends
// from none (what a running bot started is its own until its group is released): not the guard,
// and not a process of Rokal's own group (a program Rokal runs for itself). Waits, within
// a second, until each is gone, and reaps those that came back to Rokal, so neither a helper nor
// a zombie outlives the game that started it. While any group still runs (several games at once)
// it only reaps: the live strays wait for the moment no group runs. Returns how many processes
// it stopped.
int stopStrays();

} // namespace strays
