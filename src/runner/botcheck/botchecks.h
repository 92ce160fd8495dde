#pragma once

#include "runner/botcheck/botcheck.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

// Checks several bots, as many at once as there are servers to check them against: with
// "{port}" in the server's command line or directory each check has a server of its own on a
// free port of its own, so that a slow server does not make the whole check long; without, they
// take the configured port one after another.
class BotChecks : public QObject
{
    Q_OBJECT
public:
    // plans: one per bot, each with the configured place; the checks' own ports are filled in.
    explicit BotChecks(QList<BotCheckPlan> plans, QObject *parent = nullptr);
    ~BotChecks() override;

    void start();
    // Checks started and not yet over.
    int underWay() const { return m_running; }
    // In the plans' order; a bot not yet checked has the verdict NotChecked and no reason.
    const QList<BotCheckResult> &results() const { return m_results; }
    // Whether every checked bot passed.
    bool allPassed() const;

Q_SIGNALS:
    void checked(int index, const BotCheckResult &result);
    void finished();

private:
    void startNext();
    void startCheck(int index);
    void onChecked(int index, const BotCheckResult &result);

    QList<BotCheckPlan> m_plans;
    QList<BotCheckResult> m_results;
    std::vector<std::unique_ptr<BotCheck>> m_checks;
    QList<int> m_serverTries; // per plan: the servers started for its check so far
    int m_next = 0;
    int m_running = 0;
    int m_atOnce = 1;
    bool m_ownPorts = false;
};
