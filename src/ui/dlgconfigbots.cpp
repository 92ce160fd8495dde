// The editing of the configuration dialog's bots grid: the row shown in the boxes beside it and
// its saving, moving a row up or down, adding and deleting rows, what OK keeps, and Check Bots.
#include "ui/dlgconfig.h"

#include "runner/botcheck/checklist.h"
#include "ui/botcheckdialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kNewRowKey = QStringLiteral("0");

} // namespace

// Checks the bots as they stand in the dialog, typed but not yet confirmed.
void dlgConfig::cmdCheckBotsClick()
{
    savePendingEdit();
    const ConfigurationEdits typed = edits();
    QList<BotCheckPlan> plans;
    const auto timeoutMs =
        static_cast<int>(std::clamp<qint64>(qint64(wholeTimeOut(typed.gsto)) * 1000, 1000, 3600000));
    for (const ConfigurationRow &row : typed.rows)
        plans << BotCheckPlan{typed.serverComm, typed.serverDir, row.name, row.comm,
                              row.dir,          m_serverPlace,   timeoutMs};
    auto *dialog = new BotCheckDialog(plans, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->start();
}

void dlgConfig::editBoxLostFocus(QLineEdit *box)
{
    // The title row is never written, so with no bot rows the edit is simply let go.
    if (bChanged && m_grid.currentRow() >= 1)
        m_grid.setCell(m_grid.currentRow(), columnOf(box), box->text());
    bChanged = false;
}

void dlgConfig::savePendingEdit()
{
    if (m_pendingBox)
        editBoxLostFocus(m_pendingBox);
}

void dlgConfig::ShowBotRow()
{
    SaveBotRow();
    iEditRow = static_cast<qint16>(m_grid.currentRow());
    const int row = m_grid.currentRow();
    txtBotName->setText(row >= 1 ? m_grid.cell(row, kNameColumn) : QString());
    txtBotComm->setText(row >= 1 ? m_grid.cell(row, kCommColumn) : QString());
    txtBotDir->setText(row >= 1 ? m_grid.cell(row, kDirColumn) : QString());
    showFromStart({txtBotName, txtBotComm, txtBotDir});
    UpdateArrows();
    bChanged = false;
}

void dlgConfig::SaveBotRow()
{
    if (bChanged) {
        if (txtBotName->text().isEmpty() && bNewBot) {
            // Cleared before the row goes: removing it moves the current cell, whose handling
            // comes back here and must not drop a second row.
            bNewBot = false;
            if (m_grid.lastRow() > 0)
                fgdBots->setRowCount(m_grid.lastRow() - 1);
        } else if (iEditRow >= 1 && iEditRow <= m_grid.lastRow()) {
            m_grid.setCell(iEditRow, kNameColumn, txtBotName->text());
            m_grid.setCell(iEditRow, kCommColumn, txtBotComm->text());
            m_grid.setCell(iEditRow, kDirColumn, txtBotDir->text());
        }
    }
    bNewBot = false;
}

void dlgConfig::UpdateArrows()
{
    const int row = m_grid.currentRow();
    cmdUp->setEnabled(row > 1);
    cmdDown->setEnabled(row >= 1 && row < m_grid.lastRow());
}

void dlgConfig::MoveBotRow(qint16 iDir)
{
    const int r = m_grid.currentRow();
    const int s = r + iDir;
    if (r < 1 || s < 1 || s > m_grid.lastRow())
        return;
    for (int column = 0; column < kColumns; ++column) {
        const QString moving = m_grid.cell(r, column);
        m_grid.setCell(r, column, m_grid.cell(s, column));
        m_grid.setCell(s, column, moving);
    }
    m_grid.selectRow(s);
    iEditRow = static_cast<qint16>(s);
    UpdateArrows();
}

void dlgConfig::cmdAddBotClick()
{
    savePendingEdit();
    SaveBotRow();
    fgdBots->setRowCount(fgdBots->rowCount() + 1);
    m_grid.selectRow(m_grid.lastRow());
    m_grid.setCell(m_grid.lastRow(), kKeyColumn, kNewRowKey);
    ShowBotRow();
    cmdUp->setEnabled(false);
    cmdDown->setEnabled(false);
    txtBotName->setFocus();
    m_pendingBox = txtBotName;
    bChanged = true;
    bNewBot = true;
}

void dlgConfig::cmdDelBotClick()
{
    savePendingEdit();
    SaveBotRow();
    const int r = m_grid.currentRow();
    const int n = m_grid.lastRow() + 1;
    if (r < 1)
        return;
    // The row to delete travels to the bottom, and every row below it moves up by one.
    for (int step = 0; step < n - 1 - r; ++step)
        MoveBotRow(1);
    fgdBots->setRowCount(n - 2);
    m_grid.selectRow(r < n - 2 ? r : n - 2);
    ShowBotRow();
}

void dlgConfig::OKButtonClick()
{
    savePendingEdit();
    SaveBotRow();
    dropEmptyRows();
    bOkay = true;
    done(QDialog::Accepted);
}

void dlgConfig::dropEmptyRows()
{
    for (int row = m_grid.lastRow(); row >= 1; --row) {
        if (m_grid.cell(row, kNameColumn).trimmed().isEmpty() &&
            m_grid.cell(row, kCommColumn).trimmed().isEmpty())
            fgdBots->removeRow(row - 1);
    }
}

int dlgConfig::columnOf(const QLineEdit *box) const
{
    if (box == txtBotComm)
        return kCommColumn;
    if (box == txtBotDir)
        return kDirColumn;
    return kNameColumn;
}
