#include "runner/process/eventfilter.h"

#include <arpa/inet.h>
#include <array>
#include <cstddef>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/filter.h>
#include <linux/netlink.h>
#include <sys/socket.h>

namespace {

constexpr size_t aligned(size_t size)
{
    return (size + NLMSG_ALIGNTO - 1) & ~size_t{NLMSG_ALIGNTO - 1};
}
constexpr size_t EventAt = aligned(sizeof(nlmsghdr)) + sizeof(cn_msg);
constexpr auto WhatAt = static_cast<__u32>(EventAt + offsetof(proc_event, what));
// A fork's parent, and the process that ended or made a session, are at one place.
constexpr auto ProcessAt = static_cast<__u32>(EventAt + offsetof(proc_event, event_data.fork.parent_tgid));
static_assert(offsetof(proc_event, event_data.fork.parent_tgid) ==
              offsetof(proc_event, event_data.exit.process_tgid));
static_assert(offsetof(proc_event, event_data.fork.parent_tgid) ==
              offsetof(proc_event, event_data.sid.process_tgid));

// What a message that passes keeps: all of it.
constexpr __u32 Whole = 0xffffffff;

// Two instructions per pid, and a few around them.
std::array<sock_filter, 2 * eventfilter::MaxPids + 8> program{};

sock_filter statement(__u16 code, __u32 value)
{
    return sock_filter{code, 0, 0, value};
}

sock_filter jump(__u16 code, __u32 value, __u8 ifTrue, __u8 ifFalse)
{
    return sock_filter{code, ifTrue, ifFalse, value};
}

// A filter reads words in network order; the events are in the machine's.
__u32 word(__u32 value)
{
    return htonl(value);
}

} // namespace

namespace eventfilter {

bool passOnly(int socket, const pid_t *pids, int count)
{
    if (count > MaxPids) {
        passAll(socket);
        return true;
    }
    size_t at = 0;
    const auto add = [&](sock_filter instruction) { program[at++] = instruction; };
    add(statement(BPF_LD | BPF_W | BPF_ABS, WhatAt));
    add(jump(BPF_JMP | BPF_JEQ | BPF_K, word(proc_event::PROC_EVENT_FORK), 3, 0));
    add(jump(BPF_JMP | BPF_JEQ | BPF_K, word(proc_event::PROC_EVENT_EXIT), 2, 0));
    add(jump(BPF_JMP | BPF_JEQ | BPF_K, word(proc_event::PROC_EVENT_SID), 1, 0));
    add(statement(BPF_RET | BPF_K, 0));
    add(statement(BPF_LD | BPF_W | BPF_ABS, ProcessAt));
    for (int i = 0; i < count; ++i) {
        add(jump(BPF_JMP | BPF_JEQ | BPF_K, word(static_cast<__u32>(pids[i])), 0, 1));
        add(statement(BPF_RET | BPF_K, Whole));
    }
    add(statement(BPF_RET | BPF_K, 0));
    const sock_fprog filter{static_cast<unsigned short>(at), program.data()};
    if (setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter) == 0)
        return true;
    passAll(socket);
    return false;
}

void passAll(int socket)
{
    int unused = 0;
    setsockopt(socket, SOL_SOCKET, SO_DETACH_FILTER, &unused, sizeof unused);
}

} // namespace eventfilter
