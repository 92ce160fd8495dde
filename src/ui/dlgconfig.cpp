/*
 * Builds the configuration dialog's three pages, moves the set-up into its controls and back out,
 * and decides which keys and window events may act on it. The opener calls fill before showing the
 * dialog and edits after OK. On the Bots page the grid holds the data and the three boxes edit its
 * current row: a change of row goes to ShowBotRow, while the event filter reports when a box loses
 * the focus. bChanged, iEditRow and m_pendingBox tie these paths together, so code that sets a
 * box's text or moves the selection has to respect them.
 */
#include "ui/dlgconfig.h"

#include "runner/botcheck/checklist.h"
#include "ui/botcheckdialog.h"
#include "ui/formkit.h"
#include "ui/growth.h"
#include "ui/palette.h"
#include "ui/tabcontrol.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

// The least inner size: the outer 581 pixels less the border, and tall enough for a margin under
// the OK and Cancel buttons. Every control has its place at this size.
constexpr QSize kClientSize{575, 426};

// The tab control's pages at the dialog's least size.
constexpr QSize kPageSize{563, 353};

// The bots grid's shown columns: their widths at the least size and their shares of the growth.
struct BotColumn
{
    int column;
    int width;
    double share;
};
// The shares add up to 1, so the three columns together take up the growth. The key column has no
// entry, and its width is not touched here.
constexpr std::array<BotColumn, 3> kBotColumns{{{dlgConfig::kNameColumn, 107, 0.2},
                                                {dlgConfig::kCommColumn, 213, 0.5},
                                                {dlgConfig::kDirColumn, 187, 0.3}}};

// No button is the dialog's default, so Enter in a box closes nothing.
QPushButton *noDefaultButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *pushButton = button(parent, name, caption, geometry);
    // A push button inside a QDialog is auto-default unless told otherwise, so clearing the
    // default flag alone would not be enough.
    pushButton->setAutoDefault(false);
    pushButton->setDefault(false);
    return pushButton;
}

QToolButton *arrowButton(QWidget *page, const char *name, Qt::ArrowType arrow, const QRect &geometry)
{
    auto *toolButton = place(new QToolButton(page), name, geometry);
    toolButton->setArrowType(arrow);
    return toolButton;
}

} // namespace

dlgConfig::dlgConfig(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rokal Configuration"));
    // CustomizeWindowHint turns off the usual title bar buttons, and the hints after it bring back
    // the title and the maximize button, but no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    setMinimumSize(kClientSize);
    resize(kClientSize);
    Colours::fillBackground(this, Colours::kPanel);
    useCompactFont(this);

    tab = place(new TabControl(this), "tab", QRect(8, 16, 563, 353));
    buildBotsPage(tab->addPage(QStringLiteral("Bots"), QStringLiteral("Bots")));
    buildServerPage(tab->addPage(QStringLiteral("Server"), QStringLiteral("Server")));
    buildTimeOutsPage(tab->addPage(QStringLiteral("Time Outs"), QStringLiteral("TimeOuts")));
    tab->setCurrentIndex(0);

    OKButton = noDefaultButton(this, "OKButton", QStringLiteral("OK"), QRect(168, 392, 81, 25));
    CancelButton = noDefaultButton(this, "CancelButton", QStringLiteral("Cancel"), QRect(320, 392, 81, 25));
    connect(OKButton, &QPushButton::clicked, this, &dlgConfig::OKButtonClick);
    // This calls done directly because reject is overridden to do nothing. bOkay stays false,
    // which tells the opener to drop the edits.
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto *places = new GrowingPlaces(this, kClientSize);
    places->follow(tab, Grow::kFill);
    // The buttons move by half of the extra width and all of the extra height: 100 pixels wider
    // shifts both by 50 and keeps the gap between them.
    places->follow({OKButton, CancelButton}, {0.5, 1, 0, 0});

    bOkay = false;
    bNewBot = false;
    bChanged = false;
    m_grid.selectRow(1);
    iEditRow = static_cast<qint16>(m_grid.currentRow());
}

void dlgConfig::buildBotsPage(QWidget *page)
{
    fgdBots = KeyedGrid::create(page, "fgdBots", QRect(8, 72, 489, 105));
    m_grid = KeyedGrid(fgdBots);
    // By the time this signal arrives the grid's current row is already the new one. ShowBotRow
    // therefore saves the boxes to iEditRow, the row they were loaded from, before it loads the
    // new row.
    connect(fgdBots, &QTableWidget::currentCellChanged, this, &dlgConfig::ShowBotRow);

    cmdUp = arrowButton(page, "cmdUp", Qt::UpArrow, QRect(504, 80, 25, 25));
    cmdUp->setEnabled(false);
    cmdDown = arrowButton(page, "cmdDown", Qt::DownArrow, QRect(504, 112, 25, 25));
    // A tool button does not take the focus, so the box being edited is saved first by hand.
    connect(cmdUp, &QToolButton::clicked, this, [this] {
        // MoveBotRow swaps the cells and then selects the target row. Were bChanged still set at
        // that point, SaveBotRow would write the boxes into the old row, over the neighbour just
        // swapped there.
        savePendingEdit();
        MoveBotRow(-1);
    });
    connect(cmdDown, &QToolButton::clicked, this, [this] {
        savePendingEdit();
        MoveBotRow(1);
    });

    label(page, "Label6", QStringLiteral("Bot Name"), QRect(48, 200, 121, 17));
    txtBotName = editBox(page, "txtBotName", QRect(176, 192, 321, 21));
    label(page, "Label7", QStringLiteral("Bot Command Line"), QRect(48, 232, 105, 17));
    txtBotComm = editBox(page, "txtBotComm", QRect(176, 224, 321, 21));
    label(page, "Label8", QStringLiteral("Bot Directory"), QRect(48, 264, 121, 17));
    txtBotDir = editBox(page, "txtBotDir", QRect(176, 256, 321, 21));

    chkRelay = place(new QCheckBox(QStringLiteral("Relay Bots Whose Command Line Holds {port}"), page),
                     "chkRelay", QRect(8, 26, 300, 21));
    chkRelay->setToolTip(QStringLiteral("Such a bot reaches the server through a relay of its seat, which "
                                        "reads what the two say: a stalled game then names the bot that held "
                                        "it up."));
    chkCheckBots = place(new QCheckBox(QStringLiteral("Check the Bots Before Round 1"), page), "chkCheckBots",
                         QRect(8, 48, 300, 21));
    chkCheckBots->setToolTip(QStringLiteral("Run first starts every bot the plan can seat alone against a "
                                            "server and refuses the run when one does not say its name."));
    for (QCheckBox *box : {chkRelay, chkCheckBots})
        connect(box, &QCheckBox::toggled, this, [this] { bChanged = true; });

    cmdAddBot = noDefaultButton(page, "cmdAddBot", QStringLiteral("Add Bot"), QRect(96, 304, 81, 25));
    cmdDelBot = noDefaultButton(page, "cmdDelBot", QStringLiteral("Delete Bot"), QRect(304, 304, 73, 25));
    connect(cmdAddBot, &QPushButton::clicked, this, &dlgConfig::cmdAddBotClick);
    connect(cmdDelBot, &QPushButton::clicked, this, &dlgConfig::cmdDelBotClick);
    cmdCheckBots =
        noDefaultButton(page, "cmdCheckBots", QStringLiteral("Check Bots"), QRect(416, 304, 81, 25));
    connect(cmdCheckBots, &QPushButton::clicked, this, &dlgConfig::cmdCheckBotsClick);

    // The grid takes the growth, shared among its columns; the edit boxes widen under it.
    auto *places = new GrowingPlaces(page, kPageSize);
    places->follow(fgdBots, Grow::kFill);
    places->follow({cmdUp, cmdDown}, {1, 0, 0, 0});
    for (const char *name : {"Label6", "Label7", "Label8"})
        places->follow(page->findChild<QLabel *>(QLatin1String(name)), Grow::kDown);
    places->follow({txtBotName, txtBotComm, txtBotDir}, Grow::kDownWide);
    places->follow({cmdAddBot, cmdDelBot}, {0.5, 1, 0, 0});
    places->follow(cmdCheckBots, {1, 1, 0, 0});
    // The widths follow the page's growth over kPageSize, so they are set again each time the
    // page's controls have been placed.
    places->afterPlacing([this](QSize growth) { setBotColumnWidths(growth.width()); });
}

// Widths are worked out from the least widths and not from the current ones, so repeated resizing
// does not add up. A growth of 100 gives 127, 263 and 217; one of 7 adds 1, 3 and 2, the cast
// dropping the fractions.
void dlgConfig::setBotColumnWidths(int growth) const
{
    for (const BotColumn &column : kBotColumns)
        fgdBots->setColumnWidth(column.column, column.width + static_cast<int>(growth * column.share));
}

QLineEdit *dlgConfig::editBox(QWidget *page, const char *name, const QRect &geometry)
{
    auto *box = entryBox(page, name, geometry);
    box->installEventFilter(this);
    // textChanged also fires for setText, so loading a row sets bChanged too; ShowBotRow clears it
    // once its boxes are filled. textEdited below fires for the user's edits alone, so loading a
    // row does not change m_pendingBox.
    connect(box, &QLineEdit::textChanged, this, [this] { bChanged = true; });
    connect(box, &QLineEdit::textEdited, this, [this, box] { m_pendingBox = box; });
    return box;
}

void dlgConfig::buildServerPage(QWidget *page)
{
    label(page, "Label1", QStringLiteral("Command Line"), QRect(104, 128, 81, 25));
    // The server's boxes are plain line edits without the hooks of editBox: they belong to no grid
    // row, and edits reads them directly.
    txtsComm = place(new QLineEdit(page), "txtsComm", QRect(200, 128, 273, 21));
    label(page, "Label2", QStringLiteral("Directory"), QRect(104, 184, 73, 25));
    txtsDir = place(new QLineEdit(page), "txtsDir", QRect(200, 184, 273, 21));
    chkOutputToTerminal = place(new QCheckBox(QStringLiteral("Programs Write to the Terminal"), page),
                                "chkOutputToTerminal", QRect(200, 232, 273, 21));
    chkOutputToTerminal->setToolTip(QStringLiteral("Unticked, the output of the server and every bot goes to "
                                                   "a file in the tournament folder's output/"));

    // The command line and the directory widen with the page; the form stays in its middle.
    auto *places = new GrowingPlaces(page, kPageSize);
    // The labels have no member pointers and are found again by the object names given above, so a
    // name must change in both places.
    for (const char *name : {"Label1", "Label2"})
        places->follow(page->findChild<QLabel *>(QLatin1String(name)), {0, 0.5, 0, 0});
    places->follow({txtsComm, txtsDir, chkOutputToTerminal}, {0, 0.5, 1, 0});
}

void dlgConfig::buildTimeOutsPage(QWidget *page)
{
    // The boxes have no validator, so whatever is typed, even text that is no number, reaches
    // edits as it stands.
    const auto timeOutBox = [page](const char *name, const QRect &geometry) {
        auto *box = place(new QLineEdit(page), name, geometry);
        box->setAlignment(Qt::AlignRight);
        return box;
    };
    label(page, "Label3", QStringLiteral("Game Start Time Out"), QRect(152, 104, 161, 25));
    txtlGSTO = timeOutBox("txtlGSTO", QRect(360, 104, 57, 21));
    label(page, "Label4", QStringLiteral("Turn Time Out"), QRect(152, 144, 153, 25));
    txtlTurnTO = timeOutBox("txtlTurnTO", QRect(360, 144, 57, 21));
    label(page, "Label5", QStringLiteral("End of Game Time Out"), QRect(152, 184, 153, 25));
    txtlEOGTO = timeOutBox("txtlEOGTO", QRect(360, 184, 57, 21));
    label(page, "lblMaxTries", QStringLiteral("Tries per Game (0: no limit)"), QRect(152, 224, 201, 25));
    txtMaxTries = timeOutBox("txtMaxTries", QRect(360, 224, 57, 21));
    chkStopServerAfterSummary =
        place(new QCheckBox(QStringLiteral("Stop the Server After Its Summary"), page),
              "chkStopServerAfterSummary", QRect(152, 264, 265, 21));
    chkStopServerAfterSummary->setToolTip(QStringLiteral(
        "For a server that never exits after a game: once its summary has been read it is asked "
        "to stop at once, and the bots keep the End of Game Time Out to exit by themselves"));

    auto *places = new GrowingPlaces(page, kPageSize);
    // This has to come after the last control is made, since it collects what the page holds at
    // this moment. Equal shares move the whole form as one block and keep it in the middle.
    for (QWidget *control : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLabel *>(control) || qobject_cast<QLineEdit *>(control) ||
            qobject_cast<QCheckBox *>(control))
            places->follow(control, {0.5, 0.5, 0, 0});
}

void dlgConfig::fill(const ConfigurationEdits &edits)
{
    txtsComm->setText(edits.serverComm);
    txtsDir->setText(edits.serverDir);
    showFromStart({txtsComm, txtsDir});
    txtlGSTO->setText(edits.gsto);
    txtlTurnTO->setText(edits.turnTo);
    txtlEOGTO->setText(edits.eogto);
    txtMaxTries->setText(edits.maxTries);
    // setChecked emits toggled when the state changes, so filling can leave bChanged set on the
    // Bots page; showEvent's call of ShowBotRow clears it.
    chkOutputToTerminal->setChecked(edits.outputToTerminal);
    chkRelay->setChecked(edits.relay);
    chkCheckBots->setChecked(edits.checkBots);
    chkStopServerAfterSummary->setChecked(edits.stopServerAfterSummary);

    // The table's own row count leaves out the title row, so it equals the number of bots, and the
    // last bot's row in m_grid has that same number.
    fgdBots->setRowCount(static_cast<int>(edits.rows.size()));
    m_grid.setColumns({QStringLiteral("Name"), QStringLiteral("Command Line"), QStringLiteral("Directory")},
                      {107, 213, 187});
    // setColumns has just been given the least widths, so the growth is added again for a dialog
    // that is already larger: at a width of 675 that is 100 pixels.
    setBotColumnWidths(std::max(0, width() - kClientSize.width()));

    for (int row = 1; row <= edits.rows.size(); ++row) {
        const ConfigurationRow &bot = edits.rows.at(row - 1);
        // The key stays with its bot: MoveBotRow swaps it along with the other cells, and edits
        // returns it, so a bot keeps its key when it is renamed or moved.
        m_grid.setCell(row, kKeyColumn, bot.key);
        m_grid.setCell(row, kNameColumn, bot.name);
        m_grid.setCell(row, kCommColumn, bot.comm);
        m_grid.setCell(row, kDirColumn, bot.dir);
    }
}

ConfigurationEdits dlgConfig::edits() const
{
    // The bots come from the grid and not from the three boxes, so text still being typed is
    // missing until savePendingEdit has run; OK and Check Bots call it first. The empty braces
    // stand for the rows, which are appended below.
    ConfigurationEdits edits{txtsComm->text(),   txtsDir->text(),   txtlGSTO->text(),
                             txtlTurnTO->text(), txtlEOGTO->text(), {}};
    for (int row = 1; row <= m_grid.lastRow(); ++row)
        edits.rows.append({m_grid.cell(row, kKeyColumn), m_grid.cell(row, kNameColumn),
                           m_grid.cell(row, kCommColumn), m_grid.cell(row, kDirColumn)});
    edits.maxTries = txtMaxTries->text();
    edits.outputToTerminal = chkOutputToTerminal->isChecked();
    edits.relay = chkRelay->isChecked();
    edits.checkBots = chkCheckBots->isChecked();
    edits.stopServerAfterSummary = chkStopServerAfterSummary->isChecked();
    return edits;
}

void dlgConfig::reject()
{
    // Escape and the window manager's close request reach here; only Cancel closes.
}

void dlgConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The grid had no rows when the dialog loaded, so its first row is selected once filled.
    if (m_grid.currentRow() == 0 && m_grid.lastRow() > 0) {
        // iEditRow is still 0 here, so a bChanged left over from fill makes SaveBotRow write
        // nothing into the first bot's row.
        m_grid.selectRow(1);
        iEditRow = static_cast<qint16>(m_grid.currentRow());
    }
    // This is also needed when there are no bots: it empties the boxes and disables both arrows.
    ShowBotRow();
}

// A line edit passes Enter on to the dialog, where QDialog would look for a default button to
// click, so Enter and Escape are handled here and kept from the base class.
void dlgConfig::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button still answers Enter; nothing else closes or clicks.
        if (auto *focused = qobject_cast<QAbstractButton *>(focusWidget()); focused && focused->isEnabled())
            focused->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void dlgConfig::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window open. OK and Cancel are not held back by this, as
    // they end the dialog through done.
    event->ignore();
}

bool dlgConfig::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        // Remembered even before anything is typed, so that savePendingEdit knows which box to
        // save when a click does not take the focus away.
        m_pendingBox = box;
    } else if (box && event->type() == QEvent::FocusOut) {
        // Switching to another window or opening the box's menu keeps the focus in the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // With these two reasons the user is still in the box, so its text is not yet written to
        // the grid and bChanged stays as it is. Tabbing on or clicking into another box does write
        // it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            editBoxLostFocus(box);
    }
    // The event is passed on after the bookkeeping, so the box still does its own focus handling,
    // such as showing the cursor.
    return QDialog::eventFilter(watched, event);
}
