#include "runner/botcheck/botchecks.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

#include <algorithm>

namespace {

// Enough to hide a slow server's start, few enough not to crowd the machine.
constexpr int kMostAtOnce = 4;

// A port found free may be taken by another program before the check's server listens on it;
// that says nothing of the bot, so the check is made again on a new port, a few times at most.
constexpr int kServerTries = 3;

// A port of 127.0.0.1 that was free a moment ago.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

BotChecks::BotChecks(QList<BotCheckPlan> plans, QObject *parent) : QObject(parent), m_plans(std::move(plans))
{
    for (const BotCheckPlan &plan : std::as_const(m_plans)) {
        BotCheckResult result;
        result.bot = plan.bot;
        m_results << result;
    }
    m_ownPorts = !m_plans.isEmpty() && (namesThePort(m_plans.first().serverCommand) ||
                                        namesThePort(m_plans.first().serverDirectory));
    m_atOnce = m_ownPorts ? std::clamp(QThread::idealThreadCount(), 1, kMostAtOnce) : 1;
    m_checks.resize(static_cast<size_t>(m_plans.size()));
    m_serverTries.fill(0, m_plans.size());
}

BotChecks::~BotChecks() = default;

void BotChecks::start()
{
    if (m_plans.isEmpty()) {
        QMetaObject::invokeMethod(this, &BotChecks::finished, Qt::QueuedConnection);
        return;
    }
    while (m_running < m_atOnce && m_next < m_plans.size())
        startNext();
}

bool BotChecks::allPassed() const
{
    return std::none_of(m_results.begin(), m_results.end(),
                        [](const BotCheckResult &r) { return failed(r); });
}

void BotChecks::startNext()
{
    ++m_running;
    startCheck(m_next++);
}

void BotChecks::startCheck(int index)
{
    ++m_serverTries[index];
    BotCheckPlan plan = m_plans.at(index);
    if (m_ownPorts)
        plan.place.port = QString::number(freePort());
    auto check = std::make_unique<BotCheck>(plan);
    connect(check.get(), &BotCheck::finished, this,
            [this, index](const BotCheckResult &result) { onChecked(index, result); });
    BotCheck *started = check.get();
    m_checks.at(static_cast<size_t>(index)) = std::move(check);
    started->start();
}

void BotChecks::onChecked(int index, const BotCheckResult &result)
{
    if (result.serverExitedEarly && m_ownPorts && m_serverTries.at(index) < kServerTries) {
        // From the event loop: the finished check is still in the middle of its signal.
        QMetaObject::invokeMethod(
            this, [this, index] { startCheck(index); }, Qt::QueuedConnection);
        return;
    }
    m_results[index] = result;
    --m_running;
    Q_EMIT checked(index, result);
    if (m_next < m_plans.size()) {
        startNext();
        return;
    }
    // From the event loop, so a receiver may let the checks go at once.
    if (m_running == 0)
        QMetaObject::invokeMethod(this, &BotChecks::finished, Qt::QueuedConnection);
}
