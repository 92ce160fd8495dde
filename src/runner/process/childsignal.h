#pragma once

#include <QObject>

// SIGCHLD, carried out of its signal handler into the event loop through a pipe. Each time a
// child of Rokal ends, the orphans among Rokal's children that have ended are reaped at once
// (see strays.h), and then childEnded() comes, for whoever follows a process that has no
// process file descriptor to watch.
class ChildSignal : public QObject
{
    Q_OBJECT
public:
    // The one instance; the handler is installed with it. Without a QCoreApplication the
    // handler is left out, and so are the signals.
    static ChildSignal &instance();

Q_SIGNALS:
    void childEnded();

private:
    ChildSignal();
    void onSignalled();
};
