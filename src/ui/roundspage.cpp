/*
 * Edits what a set-up holds for each round: every bot's least and most copies, and the number of
 * games. Choosing a round carries values from the set-up into the grid, and from the grid's
 * current row into the boxes below. Typing goes the other way, from a box into both the grid and
 * the set-up. As filling a box looks like typing to its handler, bFilling marks the times when
 * enterCell writes the limits.
 */
#include "ui/roundspage.h"

#include "model/setup.h"
#include "ui/formkit.h"
#include "ui/growth.h"
#include "ui/palette.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <tuple>

namespace {

// Grid columns: the hidden key, then name, least and most copies.
constexpr int kKeyColumn = KeyedGrid::kKeyColumn;
constexpr int kNameColumn = 1;
constexpr int kMinColumn = 2;
constexpr int kMaxColumn = 3;
// The Bot column's width at the least size; the page's growth is added to it.
constexpr int kNameWidth = 213;

// The page at the window's least size.
constexpr QSize kLeastSize{491, 353};

} // namespace

RoundsPage::RoundsPage(Setup &setup, const bool &loading, QWidget *parent)
    : QWidget(parent), m_setup(setup), m_loading(loading)
{
    // The signals are connected after the controls are built, so the values set while building do
    // not reach the handlers.
    buildControls();
    connect(txtMin, &QLineEdit::textChanged, this, &RoundsPage::minChanged);
    connect(txtMax, &QLineEdit::textChanged, this, &RoundsPage::maxChanged);
    connect(txtNumGames, &QLineEdit::textChanged, this, &RoundsPage::numGamesChanged);
    connect(cmbRound, &QComboBox::currentIndexChanged, this, &RoundsPage::selectRound);
    connect(fgdRounds, &QTableWidget::currentCellChanged, this, &RoundsPage::enterCell);
}

void RoundsPage::buildControls()
{
    fgdRounds = KeyedGrid::create(this, "fgdRounds", QRect(8, 48, 473, 185));
    m_grid = KeyedGrid(fgdRounds);
    Colours::fillEntry(fgdRounds, Colours::kEntry);

    lblBot = label(this, "lblBot", QString(), QRect(32, 256, 161, 21));
    lblBot->setFrameShape(QFrame::Box);
    Colours::fillBackground(lblBot, Colours::kEntry);

    std::tie(txtMin, udMin) = numberBox(this, "txtMin", "udMin", QRect(208, 256, 17, 21), 0, 7);
    std::tie(txtMax, udMax) = numberBox(this, "txtMax", "udMax", QRect(304, 256, 17, 21), 0, 7);
    // The bot boxes' captions stand over them, in the gap under the grid.
    label(this, "lblMin", QStringLiteral("Min"), QRect(200, 236, 49, 17), Qt::AlignHCenter)->setBuddy(txtMin);
    label(this, "lblMax", QStringLiteral("Max"), QRect(296, 236, 49, 17), Qt::AlignHCenter)->setBuddy(txtMax);
    QLabel *gamesLabel =
        label(this, "Label1", QStringLiteral("Number of Games"), QRect(72, 307, 89, 21), Qt::AlignRight);
    // The caption is a pixel wider than its place in the compact font: a little less space
    // between its letters shows it whole.
    QFont tighter = gamesLabel->font();
    tighter.setLetterSpacing(QFont::PercentageSpacing, 97);
    gamesLabel->setFont(tighter);
    std::tie(txtNumGames, udNumGames) =
        numberBox(this, "txtNumGames", "udNumGames", QRect(168, 304, 81, 21), 1, kMostGamesPerRound);
    label(this, "Label6", QStringLiteral("Round:"), QRect(336, 288, 121, 17), Qt::AlignHCenter);

    cmbRound = place(new QComboBox(this), "cmbRound", QRect(336, 304, 121, 21));
    Colours::fillEntry(cmbRound, Colours::kEntry);

    // Right of the bot boxes, where the page had room.
    cmdSavePlan = button(this, "cmdSavePlan", QStringLiteral("Save Plan\u2026"), QRect(350, 254, 65, 25));
    cmdLoadPlan = button(this, "cmdLoadPlan", QStringLiteral("Load Plan\u2026"), QRect(417, 254, 65, 25));
    followTheGrowth();
}

void RoundsPage::followTheGrowth()
{
    // The grid takes the growth, its Bot column the width; the boxes under it keep their order
    // left to right and stay under it.
    auto *places = new GrowingPlaces(this, kLeastSize);
    places->follow(fgdRounds, Grow::kFill);
    // With 100 pixels of extra width the bot's label widens by 25, the Min boxes move by 25, the
    // Max boxes by 50 and the controls at the right by 100, so none runs into its neighbour.
    places->follow(lblBot, {0, 1, 0.25, 0});
    // The captions have no members and are looked up by the names given in buildControls. The
    // names must match, since follow reads the geometry of whatever it is handed.
    places->follow({findChild<QLabel *>(QStringLiteral("lblMin")), txtMin, udMin, txtNumGames, udNumGames,
                    findChild<QLabel *>(QStringLiteral("Label1"))},
                   {0.25, 1, 0, 0});
    places->follow({findChild<QLabel *>(QStringLiteral("lblMax")), txtMax, udMax}, {0.5, 1, 0, 0});
    places->follow({findChild<QLabel *>(QStringLiteral("Label6")), cmbRound, cmdSavePlan, cmdLoadPlan},
                   {1, 1, 0, 0});
    places->afterPlacing(
        [this](QSize growth) { fgdRounds->setColumnWidth(kNameColumn, kNameWidth + growth.width()); });
}

void RoundsPage::setUpGrid()
{
    // Adds the growth as the resize step does, for a page that is already larger when its columns
    // are set: at a width of 591 the Bot column gets 213 + 100 = 313.
    m_grid.setColumns({QStringLiteral("Bot"), QStringLiteral("Min"), QStringLiteral("Max")},
                      {kNameWidth + std::max(0, width() - kLeastSize.width()), 40, 40});
}

void RoundsPage::FillRoundsGrid()
{
    const qint16 round = static_cast<qint16>(shownRound());
    fgdRounds->setRowCount(m_setup.objBots.Count());
    for (const auto &bot : m_setup.objBots) {
        // A bot's ordinal is its grid row. selectRound relies on this too when it rewrites only
        // the limits. A limit the bot does not have for the round shows as 0.
        const int row = bot->Ordinal();
        m_grid.setCell(row, kKeyColumn, bot->ID());
        m_grid.setCell(row, kNameColumn, bot->Name());
        m_grid.setCell(row, kMinColumn, QString::number(bot->Min(round).value_or(0)));
        m_grid.setCell(row, kMaxColumn, QString::number(bot->Max(round).value_or(0)));
    }
}

void RoundsPage::fillRoundList(int count, int index)
{
    {
        // The list is rebuilt quietly; selecting the entry afterwards is the one change.
        const QSignalBlocker quiet(cmbRound);
        cmbRound->clear();
        for (int i = 1; i <= count; ++i)
            cmbRound->addItem(QStringLiteral("Round #") + QString::number(i));
        cmbRound->setCurrentIndex(index);
    }
    // Called directly because the list's signal was blocked; this also refreshes the page when the
    // index is the same as before.
    selectRound(index);
}

int RoundsPage::shownRound() const
{
    return cmbRound->currentIndex();
}

void RoundsPage::enterCell()
{
    const int row = currentRow();
    // Without the flag, moving from a row with Max 2 to one with Min 5 and Max 6 would do harm:
    // setting Min to 5 would raise the old 2 to 5 and store that as the new bot's Max, losing the
    // 6.
    bFilling = true;
    lblBot->setText(m_grid.cell(row, kNameColumn));
    txtMin->setText(row > 0 ? m_grid.cell(row, kMinColumn) : QStringLiteral("0"));
    txtMax->setText(row > 0 ? m_grid.cell(row, kMaxColumn) : QStringLiteral("0"));
    bFilling = false;
}

QString RoundsPage::firstRowBotId() const
{
    return m_grid.cell(1, kKeyColumn);
}

void RoundsPage::selectRound(int index)
{
    if (index < 0)
        return;
    // During loading the grid's limits are left alone, while the number of games and the boxes are
    // still refreshed.
    if (!m_loading) {
        for (const auto &bot : m_setup.objBots) {
            m_grid.setCell(bot->Ordinal(), kMinColumn,
                           QString::number(bot->Min(static_cast<qint16>(index)).value_or(0)));
            m_grid.setCell(bot->Ordinal(), kMaxColumn,
                           QString::number(bot->Max(static_cast<qint16>(index)).value_or(0)));
        }
    }
    // Setting the text can run numGamesChanged, which writes to the round shown in the list. The
    // index must therefore already be the list's current one, or the number would land in another
    // round.
    txtNumGames->setText(QString::number(m_setup.lNumGames.at(static_cast<size_t>(index))));
    // Comes after the grid was updated, as it reads the limits from there.
    enterCell();
}

void RoundsPage::minChanged()
{
    if (bFilling)
        return;
    txtMin->correct();
    // Without a bot there is no pair of limits to keep in order, so the other box stays.
    if (currentRow() <= 0)
        return;
    // With limits 2 and 3, typing 5 as Min sets Max to 5 too. That runs maxChanged, which stores
    // Max before Min is stored below, and as 5 is not less than 5 it does not change Min back.
    if (txtMin->number() > txtMax->number())
        txtMax->setText(txtMin->text());
    storeLimit(kMinColumn, txtMin, &Bot::setMin);
}

void RoundsPage::maxChanged()
{
    if (bFilling)
        return;
    txtMax->correct();
    if (currentRow() <= 0)
        return;
    // The mirror case: with Min 4, typing 1 as Max lowers Min to 1, and minChanged stores it
    // first.
    if (txtMax->number() < txtMin->number())
        txtMin->setText(txtMax->text());
    storeLimit(kMaxColumn, txtMax, &Bot::setMax);
}

void RoundsPage::storeLimit(int column, WholeNumberBox *box, bool (Bot::*set)(qint16, qint32))
{
    const int row = currentRow();
    const int round = shownRound();
    if (row <= 0 || round < 0)
        return;
    m_grid.setCell(row, column, box->text());
    // The bot is found by the row's hidden key. The setter is passed in, so Min and Max share this
    // path.
    if (const auto bot = m_setup.objBots.Item(m_grid.cell(row, kKeyColumn)))
        ((*bot).*set)(static_cast<qint16>(round), static_cast<qint32>(box->number()));
}

void RoundsPage::numGamesChanged()
{
    // Needs no look at bFilling, as enterCell does not write to this box.
    txtNumGames->correct();
    const int round = shownRound();
    if (round >= 0)
        m_setup.lNumGames.at(static_cast<size_t>(round)) = static_cast<qint32>(txtNumGames->number());
}

// Gives 0 only when the grid has no bot rows; callers take that as having no bot to show or
// change.
int RoundsPage::currentRow() const
{
    // Rows count from 1 under the title row; row 1 until another row was entered.
    if (m_grid.lastRow() == 0)
        return 0;
    return qMax(m_grid.currentRow(), 1);
}
