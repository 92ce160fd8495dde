#include "runner/tournament/firstcheck.h"

#include "runner/botcheck/checklist.h"

bool FirstCheck::start(const QList<BotCheckPlan> &plans)
{
    if (plans.isEmpty())
        return false;
    m_checks = std::make_unique<BotChecks>(plans);
    connect(m_checks.get(), &BotChecks::checked, this,
            [this](int, const BotCheckResult &result) { Q_EMIT checked(result); });
    connect(m_checks.get(), &BotChecks::finished, this, &FirstCheck::onFinished);
    Q_EMIT checking(static_cast<int>(plans.size()));
    m_checks->start();
    return true;
}

void FirstCheck::onFinished()
{
    const QList<BotCheckResult> results = m_checks->results();
    const bool allPassed = m_checks->allPassed();
    // Freed once its own signal has returned; the run goes on without it.
    m_checks.release()->deleteLater();
    if (allPassed)
        Q_EMIT passed();
    else
        Q_EMIT refused({QStringLiteral("Bot Check Failed"), failureSentence(results)});
}

void FirstCheck::stop()
{
    // Its processes stop with it; nothing else has begun.
    m_checks.reset();
    Q_EMIT refused({QStringLiteral("Bot Check Stopped"),
                    QStringLiteral("Run was stopped while it checked the bots: no game was started.")});
}
