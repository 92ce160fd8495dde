#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Tells, as it happens, that a started process may have ended, without polling: its process
// file descriptor (ProcessHandle::exitDescriptor) becomes readable, or, where the kernel gives
// none (-1), SIGCHLD comes for some child. The owner then looks at the handle.
class ExitWatch : public QObject
{
    Q_OBJECT
public:
    explicit ExitWatch(int exitDescriptor, QObject *parent = nullptr);
    ~ExitWatch() override;

    // A new watch is enabled; a disabled one says nothing.
    void setEnabled(bool enabled);

Q_SIGNALS:
    // With a process file descriptor this comes once, when the process has ended; without one,
    // at each end of any child while enabled.
    void mayHaveEnded();

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_enabled = true;
};
