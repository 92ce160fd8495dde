#pragma once

#include "runner/botcheck/botcheckresult.h"
#include "runner/botcheck/botchecks.h"
#include "runner/tournament/outcome.h"

#include <QList>
#include <QObject>

#include <memory>

// The check of the bots before round 1: the run goes on once every check has passed, and is
// refused otherwise ("Bot Check Failed"), or when it is stopped ("Bot Check Stopped").
class FirstCheck : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts checking; false when there is nothing to check.
    bool start(const QList<BotCheckPlan> &plans);
    bool running() const { return m_checks != nullptr; }
    // Stops the check and its processes before anything else has begun: the run is refused.
    void stop();

Q_SIGNALS:
    void checking(int bots);
    void checked(const BotCheckResult &result);
    void passed();
    void refused(const TournamentRefusal &refusal);

private:
    void onFinished();

    std::unique_ptr<BotChecks> m_checks;
};
