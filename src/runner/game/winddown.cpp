#include "runner/game/winddown.h"

#include "runner/process/exitwatch.h"

#include <algorithm>
#include <limits>

WindDown::WindDown(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &WindDown::onDeadline);
    m_firstDeadline.setSingleShot(true);
    m_firstDeadline.setInterval(kStopMs);
    connect(&m_firstDeadline, &QTimer::timeout, this, [this] {
        if (!m_handles.empty())
            m_handles.front().TerminateProcess();
        onExit();
    });
}

WindDown::~WindDown()
{
    stopNow();
}

void WindDown::start(std::vector<ProcessHandle> handles, qint32 lEOGTO, bool stopFirstAtOnce)
{
    stopNow();
    m_handles = std::move(handles);
    for (const ProcessHandle &handle : m_handles) {
        auto exit = std::make_unique<ExitWatch>(handle.exitDescriptor());
        connect(exit.get(), &ExitWatch::mayHaveEnded, this, &WindDown::onExit);
        m_exits.push_back(std::move(exit));
    }
    m_stage = Stage::Grace;
    // In 64 bits: the dialog accepts time-outs whose milliseconds do not fit an int. A timer
    // holds 24 days at most, which is as good as for ever for a game's end.
    m_deadline.start(static_cast<int>(
        std::min<qint64>(std::max(lEOGTO, 0) * qint64{1000}, qint64{std::numeric_limits<int>::max()})));
    if (lEOGTO <= 0)
        askToStop();
    if (stopFirstAtOnce && !m_handles.empty()) {
        m_handles.front().RequestStop();
        m_firstDeadline.start();
    }
    onExit();
}

void WindDown::stopNow()
{
    m_deadline.stop();
    m_firstDeadline.stop();
    for (ProcessHandle &handle : m_handles)
        handle.TerminateProcess();
    releaseAll();
}

void WindDown::onExit()
{
    if (!m_handles.empty() && allEnded())
        endAll();
}

void WindDown::onDeadline()
{
    if (m_handles.empty())
        return;
    if (m_stage == Stage::Grace && !allEnded())
        askToStop();
    else
        endAll();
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
    m_deadline.start(kStopMs);
    for (ProcessHandle &handle : m_handles)
        handle.RequestStop();
}

// Ended, or asked to stop and out of time: kill what is left, together.
void WindDown::endAll()
{
    stopNow();
    Q_EMIT finished();
}

void WindDown::releaseAll()
{
    ProcessHandle::closeAll(m_handles);
    m_handles.clear();
    // Released from inside an exit's signal too, which Qt allows of a notifier's owner.
    m_exits.clear();
}
