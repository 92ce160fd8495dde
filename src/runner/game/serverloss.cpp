#include "runner/game/serverloss.h"

ServerLoss::ServerLoss(QObject *parent) : QObject(parent)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &ServerLoss::onWaited);
}

void ServerLoss::serverExited(const QString &description)
{
    m_exit = description;
    waitOrSettle();
}

void ServerLoss::connectionClosed(const QString &reason)
{
    m_close = reason;
    waitOrSettle();
}

void ServerLoss::bytesArrived()
{
    if (m_exit)
        m_lastArrival.start();
}

void ServerLoss::onWaited()
{
    const bool delivering =
        m_exit && !m_close && m_lastArrival.isValid() && !m_lastArrival.hasExpired(kGraceMs);
    if (delivering && !m_since.hasExpired(kMostWaitMs)) {
        m_wait.start(static_cast<int>(kGraceMs - m_lastArrival.elapsed()));
        return;
    }
    Q_EMIT settled();
}

void ServerLoss::clear()
{
    m_wait.stop();
    m_lastArrival.invalidate();
    m_exit.reset();
    m_close.reset();
}

void ServerLoss::waitOrSettle()
{
    if (!m_wait.isActive())
        m_since.start();
    // Settled on the event loop, never inside the report of the exit or the close: the judge
    // reads what the connection still holds, and that may close it.
    m_wait.start(m_exit && m_close ? 0 : kGraceMs);
}
