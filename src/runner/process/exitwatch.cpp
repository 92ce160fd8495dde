/*
 * Joins two sources of exit news into one signal: a notifier on the process's own descriptor or,
 * when that is negative, the shared ChildSignal, which cannot tell whose child ended.
 */
#include "runner/process/exitwatch.h"

#include "runner/process/childsignal.h"

#include <QSocketNotifier>

ExitWatch::ExitWatch(int exitDescriptor, QObject *parent) : QObject(parent)
{
    if (exitDescriptor < 0) {
        connect(&ChildSignal::instance(), &ChildSignal::childEnded, this, [this] {
            if (m_enabled)
                Q_EMIT mayHaveEnded();
        });
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(exitDescriptor, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ExitWatch::onReadable);
}

ExitWatch::~ExitWatch() = default;

void ExitWatch::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Null when ChildSignal is the source; there m_enabled alone silences the watch.
    if (m_notifier)
        m_notifier->setEnabled(enabled);
}

void ExitWatch::onReadable()
{
    // An ended process's descriptor stays readable: once is enough.
    setEnabled(false);
    Q_EMIT mayHaveEnded();
}
