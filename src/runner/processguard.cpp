#include "runner/processguard.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/socket.h>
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

// Runs in the forked watcher, which holds a copy of a multithreaded program: only system
// calls from here on, no allocation and no locks.
[[noreturn]] void watchUntilRokalEnds(int connection)
{
    prctl(PR_SET_NAME, "rokal-guard");
    setpgid(0, 0);
    for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signal, SIG_IGN);
    // Copies of Rokal's sockets, files and pipes would keep its connections, its records and
    // whoever reads its output waiting on it.
    constexpr int kept = STDERR_FILENO + 1;
    dup2(connection, kept);
    close_range(kept + 1, ~0U, 0);
    close_range(STDIN_FILENO, STDERR_FILENO, 0);
    connection = kept;

    std::array<pid_t, MaxGroups> groups{};
    int count = 0;
    for (;;) {
        GroupMessage message;
        const ssize_t size = recv(connection, &message, sizeof message, 0);
        if (size < 0 && errno == EINTR)
            continue;
        if (size != static_cast<ssize_t>(sizeof message))
            break;
        if (message.watched && count < MaxGroups) {
            groups[static_cast<size_t>(count++)] = message.group;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            if (groups[static_cast<size_t>(i)] == message.group) {
                groups[static_cast<size_t>(i)] = groups[static_cast<size_t>(--count)];
                break;
            }
        }
    }
    for (int i = 0; i < count; ++i)
        kill(-groups[static_cast<size_t>(i)], SIGKILL);
    _exit(0);
}

// Rokal's end of the connection, made with the first group; -1 when there is no watcher.
int connectionToWatcher()
{
    static const int connection = [] {
        int ends[2];
        // Close-on-exec keeps the started programs from holding Rokal's end open after it dies.
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
            std::perror("rokal: no guard for started processes: socketpair");
            return -1;
        }
        const pid_t watcher = fork();
        if (watcher == 0) {
            close(ends[0]);
            watchUntilRokalEnds(ends[1]);
        }
        close(ends[1]);
        if (watcher < 0) {
            std::perror("rokal: no guard for started processes: fork");
            close(ends[0]);
            return -1;
        }
        return ends[0];
    }();
    return connection;
}

void tellWatcher(pid_t group, bool watched)
{
    const int connection = connectionToWatcher();
    if (connection < 0)
        return;
    const GroupMessage message{static_cast<std::int32_t>(group), watched ? 1 : 0};
    while (send(connection, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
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

} // namespace processguard
