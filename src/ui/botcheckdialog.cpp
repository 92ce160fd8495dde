/*
 * Shows bot checks as they run: a table with a row for each plan, a caption above it and a text
 * box for failures below. The constructor builds the widgets and connects them to BotChecks, and
 * start sets the checks going. From then on signals drive the dialog: each result fills its row,
 * and the finished signal turns the caption into a total.
 */
#include "ui/botcheckdialog.h"

#include "runner/botcheck/botchecks.h"
#include "ui/formkit.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// plans is passed on without a move because the body still reads it for the row count and the bot
// names.
BotCheckDialog::BotCheckDialog(QList<BotCheckPlan> plans, QWidget *parent)
    : QDialog(parent), m_checks(std::make_unique<BotChecks>(plans))
{
    setObjectName(QStringLiteral("dlgBotCheck"));
    setWindowTitle(QStringLiteral("Check Bots"));
    setModal(true);
    useCompactFont(this);
    resize(620, 360);

    lblBotCheck = new QLabel(this);
    lblBotCheck->setObjectName(QStringLiteral("lblBotCheck"));
    fgdBotCheck =
        new QTableWidget(static_cast<int>(plans.size()), static_cast<int>(botCheckHeader().size()), this);
    fgdBotCheck->setObjectName(QStringLiteral("fgdBotCheck"));
    fgdBotCheck->setHorizontalHeaderLabels(botCheckHeader());
    fgdBotCheck->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgdBotCheck->verticalHeader()->hide();
    fgdBotCheck->horizontalHeader()->setStretchLastSection(true);
    // The names go in at once, so each row can be told apart before its result arrives.
    for (qsizetype row = 0; row < plans.size(); ++row)
        fgdBotCheck->setItem(static_cast<int>(row), 0, new QTableWidgetItem(plans.at(row).bot));
    txtBotCheckFailures = new QPlainTextEdit(this);
    txtBotCheckFailures->setObjectName(QStringLiteral("txtBotCheckFailures"));
    txtBotCheckFailures->setReadOnly(true);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblBotCheck);
    layout->addWidget(fgdBotCheck, 2);
    layout->addWidget(txtBotCheckFailures, 1);
    layout->addWidget(cmdClose, 0, Qt::AlignHCenter);

    // Connected before start can be called, so no result is missed.
    connect(m_checks.get(), &BotChecks::checked, this, &BotCheckDialog::showResult);
    connect(m_checks.get(), &BotChecks::finished, this, &BotCheckDialog::showSummary);
}

// Defined here because unique_ptr needs the complete BotChecks type to delete it, and the header
// only declares that class.
BotCheckDialog::~BotCheckDialog() = default;

void BotCheckDialog::start()
{
    lblBotCheck->setText(QStringLiteral("Checking %1 bots...").arg(fgdBotCheck->rowCount()));
    m_checks->start();
}

void BotCheckDialog::showResult(int row, const BotCheckResult &result)
{
    const QStringList cells = botCheckCells(result);
    // Cells are set from column 0 on, so the name put there by the constructor is replaced;
    // setItem deletes the old item.
    for (qsizetype column = 0; column < cells.size(); ++column)
        fgdBotCheck->setItem(row, static_cast<int>(column), new QTableWidgetItem(cells.at(column)));
    // NotChecked is tested separately so that such a bot gets its explanation too, while the count
    // in showSummary goes by failed alone.
    if (failed(result) || result.verdict == BotCheckVerdict::NotChecked)
        txtBotCheckFailures->appendPlainText(describe(result));
}

void BotCheckDialog::showSummary()
{
    const QList<BotCheckResult> &results = m_checks->results();
    const auto failures = std::count_if(results.begin(), results.end(), failed);
    // With 2 failures among 7 results the caption reads "Bot Check Failed: 2 of 7 bots".
    lblBotCheck->setText(
        failures == 0 ? QStringLiteral("Every checked bot said its name.")
                      : QStringLiteral("Bot Check Failed: %1 of %2 bots").arg(failures).arg(results.size()));
}
