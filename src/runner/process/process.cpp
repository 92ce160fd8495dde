#include "runner/process/process.h"
#include "runner/process/processguard.h"
#include "runner/process/strays.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where the kernel offers no process file descriptor, a wait sleeps in steps this long.
constexpr std::chrono::milliseconds fallbackStep{10};

// A killed process is gone almost at once; this bounds the wait for it in TerminateProcess.
constexpr int killSettleMs = 1000;

// Peeks at a child's end without reaping it (WNOWAIT): the zombie keeps the pid reserved.
// Returns false for a pid that is not our child; info->si_pid stays 0 while it runs.
bool peekChild(pid_t pid, siginfo_t *info)
{
    *info = siginfo_t{};
    int result = 0;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(pid), info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

int openPidfd([[maybe_unused]] pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

} // namespace

ProcessHandle::ProcessHandle(qint64 pid, bool leadsGroup, int pidfd)
    : m_pid(pid), m_leadsGroup(leadsGroup), m_pidfd(pidfd)
{}

ProcessHandle::~ProcessHandle()
{
    CloseHandle();
}

ProcessHandle::ProcessHandle(ProcessHandle &&other) noexcept
    : m_pid(other.m_pid), m_leadsGroup(other.m_leadsGroup), m_pidfd(other.m_pidfd),
      m_terminated(other.m_terminated), m_exitCode(other.m_exitCode), m_signal(other.m_signal)
{
    other.reset();
}

ProcessHandle &ProcessHandle::operator=(ProcessHandle &&other) noexcept
{
    if (this != &other) {
        CloseHandle();
        m_pid = other.m_pid;
        m_leadsGroup = other.m_leadsGroup;
        m_pidfd = other.m_pidfd;
        m_terminated = other.m_terminated;
        m_exitCode = other.m_exitCode;
        m_signal = other.m_signal;
        other.reset();
    }
    return *this;
}

ProcessHandle ProcessHandle::OpenProcess(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return {};
    const auto nativePid = static_cast<pid_t>(pid);
    siginfo_t info;
    if (!peekChild(nativePid, &info))
        return {};
    // Only a group of its own may be signalled as a whole; anything else is stopped alone.
    const bool leadsGroup = ::getpgid(nativePid) == nativePid;
    return ProcessHandle(pid, leadsGroup, openPidfd(nativePid));
}

bool ProcessHandle::peekExit()
{
    if (m_exitCode)
        return true;
    if (!isValid())
        return false;
    siginfo_t info;
    if (!peekChild(static_cast<pid_t>(m_pid), &info) || info.si_pid == 0)
        return false;
    if (info.si_code != CLD_EXITED)
        m_signal = info.si_status;
    if (info.si_code == CLD_EXITED)
        m_exitCode = info.si_status;
    else if (m_terminated)
        m_exitCode = 0;
    else
        m_exitCode = 128 + info.si_status;
    return true;
}

qint32 ProcessHandle::GetExitCodeProcess()
{
    return peekExit() ? *m_exitCode : STILL_ACTIVE;
}

QString ProcessHandle::exitDescription()
{
    if (!peekExit())
        return {};
    if (m_signal != 0)
        return QStringLiteral("was killed by signal %1 (%2)")
            .arg(m_signal)
            .arg(QString::fromLocal8Bit(::strsignal(m_signal)));
    return QStringLiteral("exited with code %1").arg(*m_exitCode);
}

bool ProcessHandle::waitForExit(int milliseconds)
{
    if (peekExit())
        return true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        const auto remaining = deadline - Clock::now();
        if (remaining <= Clock::duration::zero())
            return peekExit();
        if (m_pidfd >= 0) {
            const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
            pollfd descriptor{m_pidfd, POLLIN, 0};
            const int ready = ::poll(&descriptor, 1, static_cast<int>(timeout));
            if (ready < 0 && errno != EINTR) {
                ::close(m_pidfd);
                m_pidfd = -1;
            } else if (ready > 0 && !peekExit()) {
                // Readable yet not reported: never seen, but it must not turn into a busy loop.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            std::this_thread::sleep_for(std::min<Clock::duration>(remaining, fallbackStep));
        }
        if (peekExit())
            return true;
    }
}

void ProcessHandle::signalGroup(int signal)
{
    const auto pid = static_cast<pid_t>(m_pid);
    if (m_leadsGroup)
        ::kill(-pid, signal);
    ::kill(pid, signal);
}

void ProcessHandle::RequestStop()
{
    if (!isValid() || peekExit())
        return;
    signalGroup(SIGTERM);
}

void ProcessHandle::TerminateProcess()
{
    if (!isValid() || peekExit())
        return;
    m_terminated = true;
    signalGroup(SIGKILL);
    // SIGKILL takes effect at once but not synchronously; waiting here lets the exit code read 0
    // as soon as this returns, as callers of a stop expect.
    waitForExit(killSettleMs);
}

void ProcessHandle::CloseHandle()
{
    closeAll({this, 1});
}

void ProcessHandle::closeAll(std::span<ProcessHandle> handles)
{
    std::vector<pid_t> groups;
    bool released = false;
    for (ProcessHandle &handle : handles) {
        if (!handle.isValid())
            continue;
        released = true;
        if (const pid_t group = handle.release())
            groups.push_back(group);
    }
    // What the groups' members left outside them (a helper in a session of its own) goes too.
    if (released)
        strays::stopStrays(groups);
}

pid_t ProcessHandle::release()
{
    // The leader is not reaped yet, so its pid and group id still belong to this game and the
    // group signal cannot reach an unrelated process.
    signalGroup(SIGKILL);
    const auto pid = static_cast<pid_t>(m_pid);
    processguard::releaseGroup(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const pid_t group = m_leadsGroup ? pid : 0;
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    reset();
    return group;
}

void ProcessHandle::reset()
{
    m_pid = 0;
    m_leadsGroup = false;
    m_pidfd = -1;
    m_terminated = false;
    m_exitCode.reset();
    m_signal = 0;
}
