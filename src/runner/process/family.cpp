#include "runner/process/family.h"

#include "runner/process/eventfilter.h"
#include "runner/process/processtable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int MaxFamily = 4096;
constexpr int MaxLed = 2 * MaxFamily;
constexpr int MaxProcesses = 16384;
// How long the guard waits for the event of a fork it made itself before it takes the events
// for deaf (a kernel that reports another pid namespace's pids, or none at all).
constexpr int ProbeMs = 500;
// Killing a family takes moments; a helper that forks without end is given no more than this.
constexpr long StopAllMs = 3000;
// Rounds of looks at what was taken in lately, per batch of events.
constexpr int MaxSettlePasses = 4;

constexpr size_t aligned(size_t size)
{
    return (size + NLMSG_ALIGNTO - 1) & ~size_t{NLMSG_ALIGNTO - 1};
}
constexpr size_t HeaderSize = aligned(sizeof(nlmsghdr));

struct Family
{
    pid_t rokal = 0;
    pid_t self = 0;
    pid_t rokalGroup = 0;
    pid_t rokalSession = 0;
    bool rokalGone = false;
    int events = -1;
    // Whether the kernel lists each thread's children, which reach every live member while
    // Rokal lives; and whether the events are filtered down to the family's own (see settle()).
    bool childLists = false;
    bool filtered = false;
    std::array<processtable::Entry, MaxFamily> members{};
    int count = 0;
    // The sessions and groups a member has led, besides Rokal's own: what is left in one is
    // family even once its leader is gone (a helper that forks and exits for ever stays there).
    std::array<pid_t, MaxLed> led{};
    int ledCount = 0;
    // The members taken in since the filter was last set, and whether some did not fit here.
    std::array<pid_t, MaxFamily> fresh{};
    int freshCount = 0;
    bool freshLost = false;
    std::array<pid_t, MaxFamily> settling{};
    std::array<pid_t, eventfilter::MaxPids + 1> filterPids{};
    std::array<pid_t, MaxFamily> children{};
    std::array<processtable::Entry, MaxProcesses> table{};
    alignas(nlmsghdr) std::array<char, 16384> buffer{};
};
Family f;

long nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int find(pid_t pid)
{
    for (int i = 0; i < f.count; ++i)
        if (f.members[static_cast<size_t>(i)].pid == pid)
            return i;
    return -1;
}

bool isLed(pid_t id)
{
    for (int i = 0; i < f.ledCount; ++i)
        if (f.led[static_cast<size_t>(i)] == id)
            return true;
    return false;
}

void noteLed(const processtable::Entry &entry)
{
    const auto note = [](pid_t id) {
        if (id > 0 && id != f.rokalGroup && id != f.rokalSession && !isLed(id) && f.ledCount < MaxLed)
            f.led[static_cast<size_t>(f.ledCount++)] = id;
    };
    // A member outside Rokal's session is in one that a member made (sessions are only
    // inherited or made new), and so is its group; in Rokal's session only a group a member
    // leads is surely the family's.
    if (entry.session != f.rokalSession) {
        note(entry.session);
        note(entry.group);
    } else if (entry.group == entry.pid) {
        note(entry.group);
    }
}

bool onList(pid_t group, const pid_t *groups, int groupCount)
{
    for (int i = 0; i < groupCount; ++i)
        if (groups[i] == group)
            return true;
    return false;
}

void remove(int index);

// Whether the process is Rokal or a member. On a machine that forks a lot a pid is soon taken
// again: a member whose end went unheard is no parent of what its pid's new owner starts, so
// a member that is now another process leaves instead (one of unknown start, or gone by now,
// still counts).
bool isParent(pid_t pid)
{
    if (pid == f.rokal && !f.rokalGone)
        return true;
    const int index = find(pid);
    if (index < 0)
        return false;
    processtable::Entry now;
    const processtable::Entry &member = f.members[static_cast<size_t>(index)];
    if (member.start == 0 || !processtable::read(pid, &now) || now.start == member.start)
        return true;
    remove(index);
    return false;
}

void noteFresh(pid_t pid)
{
    if (!f.filtered)
        return;
    if (f.freshCount < MaxFamily)
        f.fresh[static_cast<size_t>(f.freshCount++)] = pid;
    else
        f.freshLost = true;
}

void remove(int index)
{
    f.members[static_cast<size_t>(index)] = f.members[static_cast<size_t>(--f.count)];
}

// True when the entry joined the family now.
bool add(const processtable::Entry &entry)
{
    if (entry.pid == f.self || entry.zombie || find(entry.pid) >= 0 || f.count >= MaxFamily)
        return false;
    f.members[static_cast<size_t>(f.count++)] = entry;
    noteLed(entry);
    noteFresh(entry.pid);
    return true;
}

// Whether a process as it is now belongs to the family: a member still the same process, a
// child of one, or one inside a started group or a session or group a member led.
bool belongs(const processtable::Entry &entry, const pid_t *groups, int groupCount)
{
    if (entry.pid == f.self || entry.zombie)
        return false;
    const int index = find(entry.pid);
    if (index >= 0)
        return f.members[static_cast<size_t>(index)].start == entry.start;
    return isParent(entry.parent) || onList(entry.group, groups, groupCount) || isLed(entry.session) ||
           isLed(entry.group);
}

void subscribe(int socket)
{
    alignas(nlmsghdr) std::array<char, HeaderSize + sizeof(cn_msg) + sizeof(proc_cn_mcast_op)> request{};
    nlmsghdr header{};
    header.nlmsg_len = static_cast<__u32>(request.size());
    header.nlmsg_type = NLMSG_DONE;
    header.nlmsg_pid = static_cast<__u32>(f.self);
    cn_msg message{};
    message.id.idx = CN_IDX_PROC;
    message.id.val = CN_VAL_PROC;
    message.len = sizeof(proc_cn_mcast_op);
    const proc_cn_mcast_op operation = PROC_CN_MCAST_LISTEN;
    std::memcpy(request.data(), &header, sizeof header);
    std::memcpy(request.data() + HeaderSize, &message, sizeof message);
    std::memcpy(request.data() + HeaderSize + sizeof message, &operation, sizeof operation);
    send(socket, request.data(), request.size(), 0);
}

// The events waiting, each handed to take; false when some were lost.
template <typename Take> bool readEvents(Take take)
{
    for (;;) {
        const ssize_t size = recv(f.events, f.buffer.data(), f.buffer.size(), MSG_DONTWAIT);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            return errno != ENOBUFS;
        for (size_t at = 0; at + HeaderSize <= static_cast<size_t>(size);) {
            nlmsghdr header{};
            std::memcpy(&header, f.buffer.data() + at, sizeof header);
            if (header.nlmsg_len < HeaderSize || at + header.nlmsg_len > static_cast<size_t>(size))
                break;
            if (header.nlmsg_len >= HeaderSize + sizeof(cn_msg) + sizeof(proc_event)) {
                proc_event event{};
                std::memcpy(&event, f.buffer.data() + at + HeaderSize + sizeof(cn_msg), sizeof event);
                take(event);
            }
            at += aligned(header.nlmsg_len);
        }
    }
}

// Opens the events and proves them with a fork of the guard's own.
int openEvents()
{
    const int socket = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_CONNECTOR);
    if (socket < 0)
        return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    if (bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    subscribe(socket);
    f.events = socket;
    const pid_t probe = fork();
    if (probe == 0)
        _exit(0);
    bool heard = false;
    for (const long deadline = nowMs() + ProbeMs; probe > 0 && !heard && nowMs() < deadline;) {
        pollfd ready{socket, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(deadline - nowMs())) <= 0)
            continue;
        readEvents([&](const proc_event &event) {
            heard = heard || (event.what == proc_event::PROC_EVENT_FORK &&
                              event.event_data.fork.parent_tgid == f.self &&
                              event.event_data.fork.child_tgid == probe);
        });
    }
    if (probe > 0)
        waitpid(probe, nullptr, 0);
    if (!heard) {
        close(socket);
        f.events = -1;
    }
    return f.events;
}

// Lets through only the events of Rokal and the members: a fork's parent, an exit's process.
void refilter()
{
    int count = 0;
    if (!f.rokalGone)
        f.filterPids[static_cast<size_t>(count++)] = f.rokal;
    for (int i = 0; i < f.count && count <= eventfilter::MaxPids; ++i)
        f.filterPids[static_cast<size_t>(count++)] = f.members[static_cast<size_t>(i)].pid;
    eventfilter::passOnly(f.events, f.filterPids.data(), count);
}

// Whether a member is still the process it was taken in as; if so, it is taken as it is now
// (it may have made a session since).
bool stillThere(processtable::Entry &member)
{
    processtable::Entry now;
    if (!processtable::read(member.pid, &now) || now.start != member.start || now.zombie)
        return false;
    member = now;
    noteLed(now);
    return true;
}

// Takes in the live children of a process that are not members yet.
void takeChildren(pid_t parent)
{
    const int count = processtable::children(parent, f.children.data(), MaxFamily);
    for (int i = 0; i < count; ++i) {
        processtable::Entry child;
        const pid_t pid = f.children[static_cast<size_t>(i)];
        // A process is taken in only as the parent's own child, as its stat file says: a list
        // read while a child ended and its pid went to another process names that one.
        if (pid != f.self && find(pid) < 0 && processtable::read(pid, &child) && child.parent == parent)
            add(child);
    }
}

// A process taken in lately was not named by the filter until now: what it did before went
// unheard. Its exit is made up for by a look at it, and its forks by a look at its children and
// at Rokal's, who as the child subreaper receives the orphans of those that ended. What those
// looks find is taken in the same way, until they find nothing new.
void settle(const pid_t *groups, int groupCount)
{
    // A helper that forks for ever would keep the looks going: what is left waits for the next
    // events, which the filter now lets through.
    for (int pass = 0; pass < MaxSettlePasses && f.filtered && (f.freshCount > 0 || f.freshLost); ++pass) {
        if (f.freshLost) {
            f.freshLost = false;
            family::scan(groups, groupCount);
        }
        refilter();
        const int count = f.freshCount;
        std::copy_n(f.fresh.begin(), count, f.settling.begin());
        f.freshCount = 0;
        for (int i = 0; i < count; ++i) {
            const int index = find(f.settling[static_cast<size_t>(i)]);
            if (index >= 0 && !stillThere(f.members[static_cast<size_t>(index)]))
                remove(index);
        }
        if (!f.rokalGone)
            takeChildren(f.rokal);
        for (int i = 0; i < count; ++i)
            if (find(f.settling[static_cast<size_t>(i)]) >= 0)
                takeChildren(f.settling[static_cast<size_t>(i)]);
    }
    // Named at least, so that their own forks and ends are heard from now on.
    if (f.filtered && f.freshCount > 0)
        refilter();
}

void killProcess(pid_t pid)
{
    if (getpgid(pid) == pid)
        ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

struct Sweep
{
    const pid_t *groups;
    int groupCount;
    int killed;
};

} // namespace

namespace family {

int begin(pid_t rokal, bool useEvents)
{
    f.rokal = rokal;
    f.self = getpid();
    f.rokalGroup = getpgid(rokal);
    f.rokalSession = getsid(rokal);
    if (useEvents)
        openEvents();
    // What was started before the events were heard.
    scan(nullptr, 0);
    // Without the children lists nothing would make up for what the filter held back.
    f.childLists = processtable::children(rokal, f.children.data(), MaxFamily) >= 0;
    f.filtered = f.events >= 0 && f.childLists;
    if (f.filtered) {
        // The events so far came unfiltered: the scan's members are known for sure.
        f.freshCount = 0;
        refilter();
    }
    return f.events;
}

bool takeEvents(const pid_t *groups, int groupCount)
{
    bool changed = false;
    const bool whole = readEvents([&](const proc_event &event) {
        if (event.what == proc_event::PROC_EVENT_FORK) {
            const auto &fork = event.event_data.fork;
            // A new thread is no new process.
            if (fork.child_pid != fork.child_tgid || !isParent(fork.parent_tgid))
                return;
            // A child may be gone before its event is read, yet still have forked: it stays
            // a member (its start unknown) until its own exit is read.
            processtable::Entry child;
            if (!processtable::read(fork.child_tgid, &child))
                child = processtable::Entry{fork.child_tgid, fork.parent_tgid, 0, 0, 0, true};
            // A member of the same pid is one whose exit was lost: the pid is this child's now.
            const int known = find(child.pid);
            if (known >= 0 || f.count < MaxFamily) {
                f.members[static_cast<size_t>(known >= 0 ? known : f.count++)] = child;
                noteLed(child);
                noteFresh(child.pid);
                changed = true;
                // Once Rokal is gone, whatever the family starts is stopped as it starts.
                if (f.rokalGone)
                    killProcess(fork.child_tgid);
            }
        } else if (event.what == proc_event::PROC_EVENT_SID) {
            const int index = find(event.event_data.sid.process_tgid);
            processtable::Entry now;
            if (index >= 0 && processtable::read(event.event_data.sid.process_tgid, &now)) {
                f.members[static_cast<size_t>(index)] = now;
                noteLed(now);
            }
        } else if (event.what == proc_event::PROC_EVENT_EXIT) {
            const auto &exit = event.event_data.exit;
            const int index = exit.process_pid == exit.process_tgid ? find(exit.process_tgid) : -1;
            if (index >= 0) {
                remove(index);
                changed = true;
            }
        }
    });
    if (!whole)
        changed = scan(groups, groupCount) || changed;
    settle(groups, groupCount);
    return changed;
}

bool scan(const pid_t *groups, int groupCount)
{
    const int count = processtable::readAll(f.table.data(), MaxProcesses);
    bool changed = false;
    // Members gone, or whose pid now names another process, leave.
    for (int i = f.count - 1; i >= 0; --i) {
        bool present = false;
        for (int t = 0; t < count && !present; ++t)
            present = f.table[static_cast<size_t>(t)].pid == f.members[static_cast<size_t>(i)].pid &&
                      f.table[static_cast<size_t>(t)].start == f.members[static_cast<size_t>(i)].start &&
                      !f.table[static_cast<size_t>(t)].zombie;
        if (!present) {
            remove(i);
            changed = true;
        } else {
            noteLed(f.members[static_cast<size_t>(i)]);
        }
    }
    // Each pass takes in at least one more generation.
    for (bool grew = true; grew;) {
        grew = false;
        for (int t = 0; t < count; ++t) {
            const processtable::Entry &entry = f.table[static_cast<size_t>(t)];
            if (find(entry.pid) < 0 && belongs(entry, groups, groupCount) && add(entry))
                grew = changed = true;
        }
    }
    return changed;
}

bool look(const pid_t *groups, int groupCount)
{
    if (!f.childLists || f.rokalGone)
        return scan(groups, groupCount);
    bool changed = false;
    for (int i = f.count - 1; i >= 0; --i) {
        if (!stillThere(f.members[static_cast<size_t>(i)])) {
            remove(i);
            changed = true;
        }
    }
    const int kept = f.count;
    takeChildren(f.rokal);
    // The members taken in on the way are walked too, each generation after the one before.
    for (int i = 0; i < f.count; ++i)
        takeChildren(f.members[static_cast<size_t>(i)].pid);
    return changed || f.count != kept;
}

int size()
{
    return f.count;
}

void stopAll(const pid_t *groups, int groupCount)
{
    // Whatever the family does from now on is heard; the scans make up for what the filter held back.
    if (f.filtered) {
        f.filtered = false;
        eventfilter::passAll(f.events);
    }
    // Everything is taken in before anything is killed: a helper whose parent dies first goes
    // to init, and only its membership still tells it apart.
    if (f.events >= 0)
        takeEvents(groups, groupCount);
    scan(groups, groupCount);
    f.rokalGone = true;
    const long deadline = nowMs() + StopAllMs;
    for (;;) {
        if (f.events >= 0)
            takeEvents(groups, groupCount);
        for (int i = 0; i < groupCount; ++i)
            ::kill(-groups[i], SIGKILL);
        Sweep sweep{groups, groupCount, 0};
        // Each process is killed the moment it is read, so that a helper that forks and exits
        // over and over is caught in the act: its newest child comes later in the same read.
        processtable::visitAll(
            [](const processtable::Entry &entry, void *context) {
                auto &sweep = *static_cast<Sweep *>(context);
                if (!belongs(entry, sweep.groups, sweep.groupCount))
                    return;
                noteLed(entry);
                add(entry);
                killProcess(entry.pid);
                ++sweep.killed;
            },
            &sweep);
        if (sweep.killed == 0 || nowMs() >= deadline)
            return;
    }
}

} // namespace family
