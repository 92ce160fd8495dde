#include "runner/process/strays.h"

#include "runner/process/processguard.h"
#include "runner/process/processtable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MaxProcesses = 16384;
// SIGKILL takes effect at once, but not synchronously.
constexpr std::chrono::milliseconds settle{1000};
constexpr std::chrono::milliseconds step{1};

// An orphan has ended since the process table was last read: a helper escaped its group.
bool g_escaped = false;
int g_tableReads = 0;

std::optional<std::string> readWhole(const std::string &path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::string text;
    std::array<char, 4096> chunk{};
    ssize_t size = 0;
    while ((size = ::read(file, chunk.data(), chunk.size())) > 0 || (size < 0 && errno == EINTR))
        text.append(chunk.data(), static_cast<size_t>(std::max<ssize_t>(size, 0)));
    ::close(file);
    return text;
}

// Rokal's children, from every thread's list: a child belongs to the thread that started it,
// or that the kernel gave an orphan to. Nothing when the kernel keeps no such lists.
std::optional<std::vector<pid_t>> ownChildren()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return std::nullopt;
    std::vector<pid_t> children;
    bool listed = false;
    while (const dirent *task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const std::optional<std::string> text =
            readWhole(std::string("/proc/self/task/") + task->d_name + "/children");
        if (!text)
            continue;
        listed = true;
        const char *at = text->c_str();
        char *end = nullptr;
        for (long pid = std::strtol(at, &end, 10); end != at; pid = std::strtol(at, &end, 10)) {
            children.push_back(static_cast<pid_t>(pid));
            at = end;
        }
    }
    ::closedir(tasks);
    if (!listed)
        return std::nullopt;
    return children;
}

// A child that no started group accounts for, and that Rokal did not start for itself.
bool isOrphan(pid_t child)
{
    return !processguard::isWatched(child) && child != processguard::guardPid() &&
           ::getpgid(child) != ::getpgrp();
}

// An orphan still in a started group was only left by its parent, and goes with its group;
// one outside every started group has escaped, and may have left more of its kind.
bool hasEscaped(pid_t orphan, const std::vector<pid_t> &releasedGroups)
{
    const pid_t group = ::getpgid(orphan);
    return !processguard::isWatched(group) &&
           std::find(releasedGroups.begin(), releasedGroups.end(), group) == releasedGroups.end();
}

// The strays as the whole process table shows them: live ones to stop, and ended ones that
// are this program's children to reap.
struct Found
{
    std::vector<processtable::Entry> live;
    std::vector<pid_t> ended;
};

Found findStrays()
{
    ++g_tableReads;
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

void stop(pid_t pid, std::set<pid_t> &stopped)
{
    if (::getpgid(pid) == pid)
        ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    stopped.insert(pid);
}

// Reads the whole table until no stray is left: what an escaped helper left further down
// may not have come back to Rokal yet.
void stopEveryStray(std::set<pid_t> &stopped, Clock::time_point deadline)
{
    g_escaped = false;
    for (;;) {
        const Found found = findStrays();
        for (const pid_t pid : found.ended)
            waitpid(pid, nullptr, WNOHANG);
        if (found.ended.empty() && found.live.empty())
            return;
        for (const processtable::Entry &entry : found.live)
            stop(entry.pid, stopped);
        if (Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(step);
    }
}

} // namespace

namespace strays {

int reapEndedOrphans()
{
    const std::optional<std::vector<pid_t>> children = ownChildren();
    if (!children)
        return 0;
    int reaped = 0;
    for (const pid_t child : *children) {
        if (!isOrphan(child))
            continue;
        const bool escaped = hasEscaped(child, {});
        if (::waitpid(child, nullptr, WNOHANG) != child)
            continue;
        ++reaped;
        g_escaped = g_escaped || escaped;
    }
    return reaped;
}

int stopStrays(const std::vector<pid_t> &releasedGroups)
{
    // An orphan has lost its parent, and with it the game it belonged to: with several games at
    // once it may be a bot of a game still running (one that put itself in the background). So
    // strays are stopped once no group runs, which with one game at a time is every game's end.
    const bool stopLive = !processguard::anyWatched();
    std::set<pid_t> stopped;
    bool lookFurther = g_escaped;
    const auto deadline = Clock::now() + settle;
    for (;;) {
        // A member of a released group that is not gone yet may still leave an escaped helper
        // behind: it comes back to Rokal once the member has ended.
        const bool groupsLeft = std::any_of(releasedGroups.begin(), releasedGroups.end(),
                                            [](pid_t group) { return ::kill(-group, 0) == 0; });
        const std::optional<std::vector<pid_t>> children = ownChildren();
        if (!children) {
            lookFurther = true;
            break;
        }
        std::vector<pid_t> live;
        for (const pid_t child : *children) {
            if (!isOrphan(child))
                continue;
            lookFurther = lookFurther || hasEscaped(child, releasedGroups);
            if (::waitpid(child, nullptr, WNOHANG) != child)
                live.push_back(child);
        }
        if (stopLive)
            for (const pid_t child : live)
                stop(child, stopped);
        if (!groupsLeft && (live.empty() || !stopLive))
            break;
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(step);
    }
    // Only the moment no group runs may stop what the table shows; until then the sign waits.
    if (lookFurther && stopLive)
        stopEveryStray(stopped, Clock::now() + settle);
    else if (lookFurther)
        g_escaped = true;
    return static_cast<int>(stopped.size());
}

int tableReads()
{
    return g_tableReads;
}

} // namespace strays
