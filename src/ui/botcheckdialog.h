#pragma once

#include "runner/botcheck/botcheck.h"

#include <QDialog>
#include <QList>

#include <memory>

class BotChecks;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// Check Bots: every configured bot started alone against a server of its own, as before round 1,
// with a row for each (started, connected, the name and version it sent, seconds to its name)
// filled in as its check ends, and below them why each failure failed. Closing the dialog stops
// whatever still runs.
class BotCheckDialog : public QDialog
{
    Q_OBJECT
public:
    BotCheckDialog(QList<BotCheckPlan> plans, QWidget *parent = nullptr);
    ~BotCheckDialog() override;

    // Starts the checks; the dialog shows them as they end.
    void start();

private:
    void showResult(int row, const BotCheckResult &result);
    void showSummary();

    std::unique_ptr<BotChecks> m_checks;
    QTableWidget *fgdBotCheck = nullptr;
    QLabel *lblBotCheck = nullptr;
    QPlainTextEdit *txtBotCheckFailures = nullptr;
    QPushButton *cmdClose = nullptr;
};
