#pragma once

#include "runner/process/process.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class ExitWatch;

// The end of a game's processes. Every process gets the same grace period, counted from one
// moment, to exit by itself; those still running then are asked to stop together (their whole
// groups, gently), and a moment later whatever is left is killed. Every handle is released at
// the end, the moment the last process has exited: each exit is an event, nothing is polled.
// The waiting runs on the event loop, so the window stays alive throughout, and the whole
// wind-down lasts at most the grace period plus that moment.
class WindDown : public QObject
{
    Q_OBJECT
public:
    // How long processes asked to stop get before they are killed.
    static constexpr int kStopMs = 300;

    explicit WindDown(QObject *parent = nullptr);
    ~WindDown() override;

    // Takes the handles over and starts the wait; lEOGTO 0 or less asks them to stop at once.
    // With stopFirstAtOnce the first handle alone (the server) is asked to stop at once, and
    // killed kStopMs later if it still runs, while the others keep their grace.
    void start(std::vector<ProcessHandle> handles, qint32 lEOGTO, bool stopFirstAtOnce = false);
    // Kills and releases whatever is left at once, without finished().
    void stopNow();
    bool isRunning() const { return !m_handles.empty(); }

Q_SIGNALS:
    // Every process has ended and every handle is released.
    void finished();

private:
    enum class Stage
    {
        Grace,
        Stopping
    };

    void onExit();
    void onDeadline();
    bool allEnded();
    void askToStop();
    void endAll();
    void releaseAll();

    std::vector<ProcessHandle> m_handles;
    std::vector<std::unique_ptr<ExitWatch>> m_exits;
    Stage m_stage = Stage::Grace;
    QTimer m_deadline;
    QTimer m_firstDeadline;
};
