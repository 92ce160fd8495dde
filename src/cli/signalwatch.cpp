/*
 * Carries SIGINT and SIGTERM from a signal handler to the event loop through a non-blocking pipe.
 * install makes the pipe, then the notifier, then the handlers; the destructor takes the handlers
 * away before it closes the pipe. The pipe is global, so a second install is refused while one
 * watch holds it.
 */
#include "cli/signalwatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One watch per process: the handler can reach only what a plain global holds.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int number)
{
    // write may change errno, and the interrupted code could be about to read it, so the old value
    // is put back.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds signals enough to act on; this one may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool setHandler(int number, void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes many interrupted system calls instead of letting them fail with EINTR.
    action.sa_flags = SA_RESTART;
    return sigaction(number, &action, nullptr) == 0;
}

} // namespace

SignalWatch::SignalWatch(QObject *parent) : QObject(parent)
{}

SignalWatch::~SignalWatch()
{
    // A watch that did not make the pipe must not close one that belongs to another watch.
    if (!m_installed)
        return;
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool SignalWatch::install(QString *error)
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error =
            QStringLiteral("cannot watch for signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Set before the handlers, so the destructor also cleans up when setHandler fails below.
    m_installed = true;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatch::onReadable);
    if (!setHandler(SIGINT, onSignal) || !setHandler(SIGTERM, onSignal)) {
        *error = QStringLiteral("cannot catch signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void SignalWatch::onReadable()
{
    unsigned char byte = 0;
    // One activation may stand for several signals, so the pipe is read until empty; being
    // non-blocking, it then ends the loop instead of waiting.
    while (::read(g_pipe[0], &byte, 1) == 1) {
        if (byte == SIGINT)
            Q_EMIT interrupted();
        else if (byte == SIGTERM)
            Q_EMIT terminated();
    }
}
