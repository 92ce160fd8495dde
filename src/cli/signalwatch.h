#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into Qt signals on the event loop. The handler only writes the
// signal's number into a pipe (the self-pipe pattern); a notifier on the pipe's other end reads
// it back and emits, so everything the signal leads to runs as an ordinary event.
class SignalWatch : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatch(QObject *parent = nullptr);
    ~SignalWatch() override;

    // False, with the reason in *error, when the pipe or the handlers cannot be set up.
    bool install(QString *error);

Q_SIGNALS:
    void interrupted();
    void terminated();

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
};
