#include "runner/process/processguard.h"

#include "runner/process/childsignal.h"
#include "runner/process/family.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// One message per datagram: which group, and whether it starts or ends.
struct GroupMessage
{
    std::int32_t group = 0;
    std::int32_t watched = 0;
};

// A game runs eight groups; many more leave room for any caller without ever allocating.
constexpr int MaxGroups = 1024;
// Without the kernel's process events the watcher looks for new descendants of Rokal in /proc:
// soon after anything is started, and then less and less often while nothing changes.
constexpr int FirstScanMs = 50;
constexpr int LongestScanMs = 1600;
// After a wake the watcher lets what comes next gather for this long (see family.h for why
// nothing is missed meanwhile).
constexpr int NapMs = 20;

// The watcher's own state, in static storage because it must not allocate.
struct Watch
{
    std::array<pid_t, MaxGroups> groups{};
    int groupCount = 0;
};
Watch watch;

void takeMessage(const GroupMessage &message)
{
    if (message.watched && watch.groupCount < MaxGroups) {
        watch.groups[static_cast<size_t>(watch.groupCount++)] = message.group;
        return;
    }
    for (int i = 0; i < watch.groupCount; ++i) {
        if (watch.groups[static_cast<size_t>(i)] == message.group) {
            watch.groups[static_cast<size_t>(i)] = watch.groups[static_cast<size_t>(--watch.groupCount)];
            return;
        }
    }
}

// Takes every message waiting; false once Rokal's end is closed.
bool takeMessages(int connection)
{
    for (;;) {
        GroupMessage message;
        const ssize_t size = recv(connection, &message, sizeof message, MSG_DONTWAIT);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && errno == EAGAIN)
            return true;
        if (size != static_cast<ssize_t>(sizeof message))
            return false;
        takeMessage(message);
    }
}

void napFor(int milliseconds)
{
    timespec left{0, milliseconds * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Runs in the forked watcher, which holds a copy of a multithreaded program: only system
// calls from here on, no allocation and no locks.
[[noreturn]] void watchUntilRokalEnds(int connection, pid_t rokal, bool useEvents)
{
    prctl(PR_SET_NAME, "rokal-guard");
    setpgid(0, 0);
    for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signal, SIG_IGN);
    // Rokal's own handler would write into a descriptor that is not there any more.
    std::signal(SIGCHLD, SIG_DFL);
    // Copies of Rokal's sockets, files and pipes would keep its connections, its records and
    // whoever reads its output waiting on it.
    constexpr int kept = STDERR_FILENO + 1;
    dup2(connection, kept);
    close_range(kept + 1, ~0U, 0);
    close_range(STDIN_FILENO, STDERR_FILENO, 0);
    connection = kept;

    const int events = family::begin(rokal, useEvents);
    int scanMs = FirstScanMs;
    for (;;) {
        std::array<pollfd, 2> ready{{{connection, POLLIN, 0}, {events, POLLIN, 0}}};
        // With the events nothing needs looking at; without, the scans wait longer each time
        // they find nothing new, and stop while nothing is started or followed.
        const bool scanning = events < 0 && (watch.groupCount > 0 || family::size() > 0);
        const int polled = poll(ready.data(), events >= 0 ? 2 : 1, scanning ? scanMs : -1);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            scanMs = family::look(watch.groups.data(), watch.groupCount)
                         ? FirstScanMs
                         : std::min(2 * scanMs, LongestScanMs);
            continue;
        }
        if (ready[1].revents != 0)
            family::takeEvents(watch.groups.data(), watch.groupCount);
        if (ready[0].revents != 0) {
            if (!takeMessages(connection))
                break;
            scanMs = FirstScanMs;
        }
        // What comes meanwhile waits in the sockets and is taken in together: a game's
        // processes start and end in bursts, which then cost a wake or two, not one each.
        napFor(NapMs);
    }
    family::stopAll(watch.groups.data(), watch.groupCount);
    _exit(0);
}

// Rokal's side: its end of the connection, the watcher, and the groups it has been told of, so
// that a new watcher can be told them again.
struct Guard
{
    int connection = -1;
    pid_t pid = 0;
    bool tried = false;
    std::set<pid_t> groups;
    std::unique_ptr<QSocketNotifier> ended;
};

Guard &guard()
{
    static Guard instance;
    return instance;
}

// False when the watcher is gone.
bool sendToWatcher(pid_t group, bool watched)
{
    const GroupMessage message{static_cast<std::int32_t>(group), watched ? 1 : 0};
    ssize_t sent = 0;
    while ((sent = send(guard().connection, &message, sizeof message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent >= 0 || (errno != EPIPE && errno != ECONNRESET);
}

void replaceWatcher();

void startWatcher()
{
    Guard &state = guard();
    int ends[2];
    // Close-on-exec keeps the started programs from holding Rokal's end open after it dies.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        std::perror("rokal: no guard for started processes: socketpair");
        return;
    }
    const pid_t rokal = getpid();
    // Tests set it to try the scans on a machine that gives the events.
    const bool useEvents = qEnvironmentVariableIsEmpty("ROKAL_GUARD_SCANS_ONLY");
    const pid_t watcher = fork();
    if (watcher == 0) {
        close(ends[0]);
        watchUntilRokalEnds(ends[1], rokal, useEvents);
    }
    close(ends[1]);
    if (watcher < 0) {
        std::perror("rokal: no guard for started processes: fork");
        close(ends[0]);
        return;
    }
    state.connection = ends[0];
    state.pid = watcher;
    for (const pid_t group : state.groups)
        sendToWatcher(group, true);
    // The watcher never closes its end while it lives: readable means it is gone.
    if (QCoreApplication::instance()) {
        state.ended = std::make_unique<QSocketNotifier>(state.connection, QSocketNotifier::Read);
        QObject::connect(state.ended.get(), &QSocketNotifier::activated, [] { replaceWatcher(); });
    }
}

void replaceWatcher()
{
    Guard &state = guard();
    state.ended.reset();
    close(state.connection);
    state.connection = -1;
    int status = 0;
    while (waitpid(state.pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::fputs("rokal: the guard of started processes ended; starting a new one\n", stderr);
    state.pid = 0;
    startWatcher();
}

// Made with the first group: from then on Rokal reaps its descendants' orphans.
Guard &watcher()
{
    Guard &state = guard();
    if (!state.tried) {
        state.tried = true;
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            std::perror("rokal: orphans of started processes go to init: prctl");
        // Orphans are reaped as they end, not left as zombies until the game's end.
        ChildSignal::instance();
        startWatcher();
    }
    return state;
}

void tellWatcher(pid_t group, bool watched)
{
    Guard &state = watcher();
    if (watched)
        state.groups.insert(group);
    else
        state.groups.erase(group);
    // A watcher gone since the event loop last ran: its successor learns every group, this one too.
    if (state.connection >= 0 && !sendToWatcher(group, watched))
        replaceWatcher();
}

} // namespace

namespace processguard {

void watchGroup(pid_t group)
{
    tellWatcher(group, true);
}

void releaseGroup(pid_t group)
{
    tellWatcher(group, false);
}

bool isWatched(pid_t group)
{
    return guard().groups.count(group) > 0;
}

bool anyWatched()
{
    return !guard().groups.empty();
}

pid_t guardPid()
{
    return guard().pid;
}

} // namespace processguard
