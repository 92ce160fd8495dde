#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

// The exit code a process reports while it is still running.
constexpr qint32 STILL_ACTIVE = 259;

// Starts a command line as a new process and returns its process id.
//
// The line is split into words as a shell splits them and run without a shell. A program name
// containing "/" is taken relative to the working directory (or as given when absolute); a bare
// name is looked for first in the working directory, where the bots' own programs usually live,
// and then on the PATH. An empty working directory means Rokal's current directory, which itself
// is never changed: only the child moves into its directory.
//
// The process leads a process group of its own, so that stopping it stops everything it started.
// Its standard input is /dev/null; its standard output and error are Rokal's own unless
// another descriptor is given for them.
//
// The process is not reaped until a ProcessHandle opened on it is released, which keeps its id,
// and with it the id of its group, from being reused while the group may still be signalled.
// On failure nothing is left running and *error names the command and the reason.
//
// With outputFd 0 or more, the process's standard output and error go to that descriptor
// instead (which the caller keeps and closes).
std::optional<qint64> startProcess(const QString &commandLine, const QString &workingDirectory,
                                   QString *error, int outputFd = -1);

// A handle on a process started by startProcess: query, wait for, stop and release it.
// One handle per process; it is move-only, and destroying it releases it.
class ProcessHandle
{
public:
    ProcessHandle() = default;
    ~ProcessHandle();
    ProcessHandle(ProcessHandle &&other) noexcept;
    ProcessHandle &operator=(ProcessHandle &&other) noexcept;
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;

    // A usable handle on a child of this program; an unusable one for pid <= 0 or any other pid.
    static ProcessHandle OpenProcess(qint64 pid);

    bool isValid() const { return m_pid > 0; }
    qint64 pid() const { return m_pid; }

    // STILL_ACTIVE while the process runs, and whenever it cannot tell (an unusable handle).
    // Otherwise the process's exit status; a process stopped by TerminateProcess reads 0, and one
    // killed by any other signal reads 128 + the signal number, as a shell reports it.
    qint32 GetExitCodeProcess();

    // How the process ended, for a person: "exited with code 3", "was killed by signal 11
    // (Segmentation fault)"; empty while it runs.
    QString exitDescription();

    // Blocks, without spinning, until the process has ended or the time has passed, and says
    // whether it has ended. An unusable handle never ends, so it waits the whole time.
    bool waitForExit(int milliseconds);

    // Asks the process and everything in its group to stop (SIGTERM), and returns at once. Does
    // nothing to a process that has already ended.
    void RequestStop();

    // Stops the process and everything in its group at once. Does nothing to a process that has
    // already ended by itself, whose exit code stays as it was.
    void TerminateProcess();

    // Releases the handle: whatever is left of the process group (children that outlived their
    // parent, or the process itself) is stopped, and the process is reaped, so nothing of it
    // survives. The handle is unusable afterwards.
    void CloseHandle();

    // Releases every handle as CloseHandle does, and then looks for what their groups left
    // outside them once for all, not once for each.
    static void closeAll(std::span<ProcessHandle> handles);

    // Readable once the process has ended (a process file descriptor); -1 where the kernel
    // gives none. It stays the handle's.
    int exitDescriptor() const { return m_pidfd; }

private:
    explicit ProcessHandle(qint64 pid, bool leadsGroup, int pidfd);
    // Kills and reaps the process and releases the handle; returns the group it led, or 0.
    pid_t release();
    // Looks at the process's state without reaping it; true once it has ended.
    bool peekExit();
    void signalGroup(int signal);
    void reset();

    qint64 m_pid = 0;
    bool m_leadsGroup = false;
    int m_pidfd = -1;
    bool m_terminated = false;
    std::optional<qint32> m_exitCode;
    // The signal that ended the process, when one did.
    int m_signal = 0;
};
