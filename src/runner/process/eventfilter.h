#pragma once

#include <sys/types.h>

// The kernel's process events reach every listener for every process on the machine: a guard
// that took them all would wake for each fork anywhere. A classic socket filter lets through
// only the fork, session and exit events of the processes it is given (for a fork, its parent),
// so that the guard sleeps while nothing of its family starts or ends.
//
// Runs in the forked guard: system calls only, no allocation, everything in static storage.
namespace eventfilter {

// The most processes a filter can name; with more the events are all let through.
constexpr int MaxPids = 2000;

// Sets the socket's filter to pass only the events about the given processes (pids as their
// thread group ids), or every event when there are too many. The events already waiting on the
// socket stay. False when the kernel refused the filter, which then lets everything through.
bool passOnly(int socket, const pid_t *pids, int count);

// Lets every event through again.
void passAll(int socket);

} // namespace eventfilter
