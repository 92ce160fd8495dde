#pragma once

#include "model/configuration.h"
#include "runner/process/gameplace.h"
#include "ui/formkit.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TabControl;

// The configuration dialog: the bots with their order, the server's command line and
// directory, and the three time-outs. It edits only its own controls; whoever opens it
// fills it, reads it back when bOkay is set, and destroys it. Only OK and Cancel close it.
class dlgConfig : public QDialog
{
    Q_OBJECT
public:
    // The bots grid's columns after KeyedGrid's key column.
    static constexpr int kKeyColumn = KeyedGrid::kKeyColumn;
    static constexpr int kNameColumn = 1;
    static constexpr int kCommColumn = 2;
    static constexpr int kDirColumn = 3;
    static constexpr int kColumns = 4;

    explicit dlgConfig(QWidget *parent = nullptr);

    // Puts the set-up into the boxes and the bots grid, shaping the grid to one row per bot.
    void fill(const ConfigurationEdits &edits);
    // The boxes and the grid rows as they stand, top to bottom.
    ConfigurationEdits edits() const;
    // Where the General page's server listens, for Check Bots: its address, and its port when
    // the server's command line has no {port}.
    void setServerPlace(const GamePlace &place) { m_serverPlace = place; }

    // Set only when the dialog was closed with OK.
    bool bOkay = false;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBotsPage(QWidget *page);
    void buildServerPage(QWidget *page);
    void buildTimeOutsPage(QWidget *page);
    QLineEdit *editBox(QWidget *page, const char *name, const QRect &geometry);
    // The bots grid's columns share the dialog's growth in width.
    void setBotColumnWidths(int growth) const;

    void ShowBotRow();
    void SaveBotRow();
    void UpdateArrows();
    void MoveBotRow(qint16 iDir);
    void cmdAddBotClick();
    void cmdDelBotClick();
    void cmdCheckBotsClick();
    void OKButtonClick();
    // Rows that name no bot and start nothing, such as one added and left empty, would seat a
    // bot that cannot be launched: OK drops them.
    void dropEmptyRows();
    void editBoxLostFocus(QLineEdit *box);
    void savePendingEdit();

    int columnOf(const QLineEdit *box) const;

    TabControl *tab = nullptr;
    QTableWidget *fgdBots = nullptr;
    // Rows are counted as the operator sees them: 1 is the first bot, 0 the title row.
    KeyedGrid m_grid{nullptr};
    QToolButton *cmdUp = nullptr;
    QToolButton *cmdDown = nullptr;
    QLineEdit *txtBotName = nullptr;
    QLineEdit *txtBotComm = nullptr;
    QLineEdit *txtBotDir = nullptr;
    QPushButton *cmdAddBot = nullptr;
    QPushButton *cmdDelBot = nullptr;
    QPushButton *cmdCheckBots = nullptr;
    QCheckBox *chkRelay = nullptr;
    QCheckBox *chkCheckBots = nullptr;
    GamePlace m_serverPlace{QStringLiteral("127.0.0.1"), QStringLiteral("16713")};
    QLineEdit *txtsComm = nullptr;
    QLineEdit *txtsDir = nullptr;
    QLineEdit *txtlGSTO = nullptr;
    QLineEdit *txtlTurnTO = nullptr;
    QLineEdit *txtlEOGTO = nullptr;
    QLineEdit *txtMaxTries = nullptr;
    QCheckBox *chkOutputToTerminal = nullptr;
    QCheckBox *chkStopServerAfterSummary = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    bool bChanged = false;
    qint16 iEditRow = 0;
    bool bNewBot = false;
    // The edit box whose focus loss is still to be handled: the last one focused or typed in.
    QLineEdit *m_pendingBox = nullptr;
};
