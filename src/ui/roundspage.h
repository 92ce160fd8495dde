#pragma once

#include "ui/formkit.h"

#include <QWidget>

class Bot;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class UpDown;
class WholeNumberBox;
struct Setup;

// The Rounds page: the round plan editor. A round is chosen in the round list; the grid
// shows every bot's limits for it, and the boxes under the grid edit the selected bot's
// limits and the round's number of games. Every edit lands in the round plan at once.
class RoundsPage : public QWidget
{
    Q_OBJECT
public:
    // loading is the window's flag that is set while its load sequence runs.
    RoundsPage(Setup &setup, const bool &loading, QWidget *parent);

    void setUpGrid();
    void FillRoundsGrid();
    // Refills the round list with rounds 1 to count and selects the round at index.
    void fillRoundList(int count, int index);
    int shownRound() const;
    void enterCell();

    // The ID of the bot in the first data row, the bot with Ordinal 1; empty without bots.
    QString firstRowBotId() const;

    QTableWidget *fgdRounds = nullptr;
    QLabel *lblBot = nullptr;
    WholeNumberBox *txtMin = nullptr;
    UpDown *udMin = nullptr;
    WholeNumberBox *txtMax = nullptr;
    UpDown *udMax = nullptr;
    WholeNumberBox *txtNumGames = nullptr;
    UpDown *udNumGames = nullptr;
    QComboBox *cmbRound = nullptr;
    // Write the whole set-up to a plan file, and read one back; the window acts on them.
    QPushButton *cmdSavePlan = nullptr;
    QPushButton *cmdLoadPlan = nullptr;

private:
    void buildControls();
    void followTheGrowth();
    void selectRound(int index);
    void minChanged();
    void maxChanged();
    void numGamesChanged();
    // Writes a limit typed into a bot box into the current row's cell and its bot.
    void storeLimit(int column, WholeNumberBox *box, bool (Bot::*set)(qint16, qint32));
    int currentRow() const;

    KeyedGrid m_grid{nullptr};
    Setup &m_setup;
    const bool &m_loading;
    bool bFilling = false;
};
