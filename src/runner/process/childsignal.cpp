/*
 * Carries SIGCHLD into the event loop: the handler only writes a byte to a pipe, and a socket
 * notifier on the read end does the real work, since reaping and emitting a Qt signal don't belong
 * in a signal handler. The notifier is created only once the pipe and handler are in place.
 */
#include "runner/process/childsignal.h"

#include "runner/process/strays.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
// A handler that was there before (a library's own) still hears of every child.
struct sigaction g_previous
{};

void onChild(int signal, siginfo_t *info, void *context)
{
    // The write and the chained handler may change errno, which the interrupted code could be
    // about to read.
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a wake-up; the byte is not needed.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction)
        g_previous.sa_sigaction(signal, info, context);
    else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler)
        g_previous.sa_handler(signal);
    errno = saved;
}

bool installHandler()
{
    // Non-blocking at both ends: the handler must not hang on a full pipe, and the read loop in
    // onSignalled() must end once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("rokal: orphans are reaped only at a game's end: pipe");
        return false;
    }
    struct sigaction action
    {};
    action.sa_sigaction = onChild;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGCHLD, &action, &g_previous) != 0) {
        std::perror("rokal: orphans are reaped only at a game's end: sigaction");
        return false;
    }
    return true;
}

} // namespace

ChildSignal &ChildSignal::instance()
{
    static ChildSignal signal;
    return signal;
}

ChildSignal::ChildSignal()
{
    if (!QCoreApplication::instance() || !installHandler())
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ChildSignal::onSignalled);
}

void ChildSignal::onSignalled()
{
    // Emptied before reaping, so a child that ends during the reaping leaves a new byte and wakes
    // the loop again.
    std::array<char, 64> bytes{};
    while (::read(g_pipe[0], bytes.data(), bytes.size()) > 0) {
    }
    strays::reapEndedOrphans();
    Q_EMIT childEnded();
}
