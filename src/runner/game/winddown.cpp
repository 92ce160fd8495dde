#include "runner/game/winddown.h"

namespace {

// How often the processes are looked at while they are given time: short enough that a game
// whose processes all exit at once goes on at once, long enough to cost nothing.
constexpr int kPollMs = 10;

} // namespace

WindDown::WindDown(QObject *parent) : QObject(parent)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &WindDown::check);
}

WindDown::~WindDown()
{
    stopNow();
}

void WindDown::start(std::vector<ProcessHandle> handles, qint32 lEOGTO)
{
    stopNow();
    m_handles = std::move(handles);
    m_stage = Stage::Grace;
    // In 64 bits: the dialog accepts time-outs whose milliseconds do not fit an int.
    m_deadline.setRemainingTime(qint64{std::max(lEOGTO, 0)} * 1000);
    if (lEOGTO <= 0)
        askToStop();
    m_poll.start();
    check();
}

void WindDown::stopNow()
{
    m_poll.stop();
    for (ProcessHandle &handle : m_handles)
        handle.TerminateProcess();
    releaseAll();
}

void WindDown::check()
{
    if (m_handles.empty())
        return;
    if (!allEnded() && !m_deadline.hasExpired())
        return;
    if (!allEnded() && m_stage == Stage::Grace) {
        askToStop();
        return;
    }
    // Ended, or asked to stop and out of time: kill what is left, together.
    m_poll.stop();
    for (ProcessHandle &handle : m_handles)
        handle.TerminateProcess();
    releaseAll();
    Q_EMIT finished();
}

bool WindDown::allEnded()
{
    return std::all_of(m_handles.begin(), m_handles.end(), [](ProcessHandle &handle) {
        return !handle.isValid() || handle.GetExitCodeProcess() != STILL_ACTIVE;
    });
}

void WindDown::askToStop()
{
    m_stage = Stage::Stopping;
    m_deadline.setRemainingTime(kStopMs);
    for (ProcessHandle &handle : m_handles)
        handle.RequestStop();
}

void WindDown::releaseAll()
{
    for (ProcessHandle &handle : m_handles)
        handle.CloseHandle();
    m_handles.clear();
}
