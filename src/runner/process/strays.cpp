#include "runner/process/strays.h"

#include "runner/process/processguard.h"
#include "runner/process/processtable.h"

#include <chrono>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MaxProcesses = 16384;
// SIGKILL takes effect at once, but not synchronously.
constexpr std::chrono::milliseconds settle{1000};
constexpr std::chrono::milliseconds step{5};

// The strays as they stand: live ones to stop, and ended ones that are this program's children
// to reap.
struct Found
{
    std::vector<processtable::Entry> live;
    std::vector<pid_t> ended;
};

Found findStrays()
{
    std::vector<processtable::Entry> table(MaxProcesses);
    const int count = processtable::readAll(table.data(), MaxProcesses);
    const auto size = static_cast<size_t>(count) + 1;
    const pid_t self = getpid();
    const auto family = std::make_unique<bool[]>(size);
    processtable::markDescendants(table.data(), count, &self, 1, family.get());
    // What a running group's members started is theirs, wherever it went; it ends with them.
    std::vector<pid_t> running;
    for (int i = 0; i < count; ++i)
        if (processguard::isWatched(table[static_cast<size_t>(i)].group))
            running.push_back(table[static_cast<size_t>(i)].pid);
    const auto owned = std::make_unique<bool[]>(size);
    processtable::markDescendants(table.data(), count, running.data(), static_cast<int>(running.size()),
                                  owned.get());

    const pid_t guard = processguard::guardPid();
    const pid_t ownGroup = getpgrp();
    Found found;
    for (int i = 0; i < count; ++i) {
        const processtable::Entry &entry = table[static_cast<size_t>(i)];
        if (!family[static_cast<size_t>(i)] || owned[static_cast<size_t>(i)] || entry.pid == guard ||
            entry.group == ownGroup || processguard::isWatched(entry.group))
            continue;
        if (!entry.zombie)
            found.live.push_back(entry);
        else if (entry.parent == self)
            found.ended.push_back(entry.pid);
    }
    return found;
}

} // namespace

namespace strays {

int stopStrays()
{
    // An orphan has lost its parent, and with it the game it belonged to: with several games at
    // once it may be a bot of a game still running (one that put itself in the background). So
    // strays are stopped once no group runs, which with one game at a time is every game's end.
    const bool stopLive = !processguard::anyWatched();
    std::set<pid_t> stopped;
    const auto deadline = Clock::now() + settle;
    for (;;) {
        const Found found = findStrays();
        for (const pid_t pid : found.ended)
            waitpid(pid, nullptr, WNOHANG);
        if (found.ended.empty() && (found.live.empty() || !stopLive))
            break;
        if (stopLive) {
            for (const processtable::Entry &entry : found.live) {
                if (entry.group == entry.pid)
                    kill(-entry.pid, SIGKILL);
                kill(entry.pid, SIGKILL);
                stopped.insert(entry.pid);
            }
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(step);
    }
    return static_cast<int>(stopped.size());
}

} // namespace strays
