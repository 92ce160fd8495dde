#pragma once

#include <sys/types.h>

// The system's processes as /proc shows them, read without allocating and without locks, so
// that the watcher forked from Rokal (a copy of a threaded program) can read them as safely as
// Rokal itself.
namespace processtable {

struct Entry
{
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    // Clock ticks from the system's start to the process's: with the pid, it names one
    // process for good, where a pid alone may be reused once the process is gone.
    unsigned long long start = 0;
    bool zombie = false;
};

// One process; false when it is gone (or /proc cannot be read).
bool read(pid_t pid, Entry *entry);

// Every process, up to capacity of them; returns how many were read.
int readAll(Entry *table, int capacity);

// Hands every process to visit as it is read, so that the visitor can act on one before the
// next is read; returns how many were read.
using Visitor = void (*)(const Entry &entry, void *context);
int visitAll(Visitor visit, void *context);

// The children of a process, from every one of its threads' lists, up to capacity of them;
// -1 when the process is gone or the kernel keeps no such lists.
int children(pid_t pid, pid_t *into, int capacity);

// Marks in marked[] every entry of the table that descends from one of the roots, however deep,
// through the parents the table holds (a root itself is not marked unless it descends from
// another). Returns how many are marked.
int markDescendants(const Entry *table, int count, const pid_t *roots, int rootCount, bool *marked);

} // namespace processtable
