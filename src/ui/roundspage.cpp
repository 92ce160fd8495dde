#include "ui/roundspage.h"

#include "model/setup.h"
#include "ui/palette.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

// Grid columns: the hidden key, then name, least and most copies.
constexpr int kKeyColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kMinColumn = 2;
constexpr int kMaxColumn = 3;

QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, const QRect &place,
                 Qt::Alignment alignment)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

RoundsPage::RoundsPage(Setup &setup, const bool &loading, QWidget *parent)
    : QWidget(parent), m_setup(setup), m_loading(loading)
{
    buildControls();
    connect(txtMin, &QLineEdit::textChanged, this, &RoundsPage::minChanged);
    connect(txtMax, &QLineEdit::textChanged, this, &RoundsPage::maxChanged);
    connect(txtNumGames, &QLineEdit::textChanged, this, &RoundsPage::numGamesChanged);
    connect(cmbRound, &QComboBox::currentIndexChanged, this, &RoundsPage::selectRound);
    connect(fgdRounds, &QTableWidget::currentCellChanged, this, &RoundsPage::enterCell);
}

void RoundsPage::buildControls()
{
    fgdRounds = new QTableWidget(this);
    fgdRounds->setObjectName(QStringLiteral("fgdRounds"));
    fgdRounds->setGeometry(8, 48, 473, 185);
    fgdRounds->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgdRounds->setSelectionBehavior(QAbstractItemView::SelectRows);
    fgdRounds->setSelectionMode(QAbstractItemView::SingleSelection);
    fgdRounds->verticalHeader()->hide();
    fgdRounds->verticalHeader()->setDefaultSectionSize(20);
    fgdRounds->horizontalHeader()->setHighlightSections(false);
    // The title row only names the columns: it neither selects nor resizes them, so the
    // hidden key column cannot be dragged into view.
    fgdRounds->horizontalHeader()->setSectionsClickable(false);
    fgdRounds->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Colours::fillEntry(fgdRounds, Colours::kEntry);

    lblBot = addLabel(this, "lblBot", QString(), QRect(32, 256, 161, 21), Qt::AlignLeft);
    lblBot->setFrameShape(QFrame::Box);
    Colours::fillBackground(lblBot, Colours::kEntry);

    const auto addBox = [this](const char *boxName, const char *upDownName, const QRect &place,
                               qint64 minimum, qint64 maximum, WholeNumberBox *&box, UpDown *&upDown) {
        box = new WholeNumberBox(this);
        box->setObjectName(QLatin1String(boxName));
        box->setGeometry(place);
        box->setText(QString::number(minimum));
        Colours::fillEntry(box, Colours::kEntry);
        upDown = new UpDown(minimum, maximum, this);
        upDown->setObjectName(QLatin1String(upDownName));
        upDown->setGeometry(place.right() + 1, place.top(), 16, place.height());
        upDown->attach(box);
    };
    addBox("txtMin", "udMin", QRect(208, 256, 17, 21), 0, 7, txtMin, udMin);
    addBox("txtMax", "udMax", QRect(304, 256, 17, 21), 0, 7, txtMax, udMax);
    addLabel(this, "Label1", QStringLiteral("Number of Games"), QRect(72, 307, 89, 21), Qt::AlignRight);
    addBox("txtNumGames", "udNumGames", QRect(168, 304, 81, 21), 1, kMostGamesPerRound, txtNumGames,
           udNumGames);
    addLabel(this, "Label6", QStringLiteral("Round:"), QRect(336, 288, 121, 17), Qt::AlignHCenter);

    cmbRound = new QComboBox(this);
    cmbRound->setObjectName(QStringLiteral("cmbRound"));
    cmbRound->setGeometry(336, 304, 121, 21);
    Colours::fillEntry(cmbRound, Colours::kEntry);
}

void RoundsPage::setUpGrid()
{
    fgdRounds->setColumnCount(4);
    fgdRounds->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Bot"), QStringLiteral("Min"), QStringLiteral("Max")});
    fgdRounds->setColumnHidden(kKeyColumn, true);
    fgdRounds->setColumnWidth(kNameColumn, 213);
    fgdRounds->setColumnWidth(kMinColumn, 40);
    fgdRounds->setColumnWidth(kMaxColumn, 40);
}

void RoundsPage::FillRoundsGrid()
{
    const qint16 round = static_cast<qint16>(shownRound());
    fgdRounds->setRowCount(m_setup.objBots.Count());
    for (const auto &bot : m_setup.objBots) {
        const int row = bot->Ordinal();
        setCell(row, kKeyColumn, bot->ID());
        setCell(row, kNameColumn, bot->Name());
        setCell(row, kMinColumn, QString::number(bot->Min(round).value_or(0)));
        setCell(row, kMaxColumn, QString::number(bot->Max(round).value_or(0)));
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
    selectRound(index);
}

int RoundsPage::shownRound() const
{
    return cmbRound->currentIndex();
}

void RoundsPage::enterCell()
{
    const int row = currentRow();
    bFilling = true;
    lblBot->setText(cell(row, kNameColumn));
    txtMin->setText(row > 0 ? cell(row, kMinColumn) : QStringLiteral("0"));
    txtMax->setText(row > 0 ? cell(row, kMaxColumn) : QStringLiteral("0"));
    bFilling = false;
}

QString RoundsPage::firstRowBotId() const
{
    return cell(1, kKeyColumn);
}

void RoundsPage::selectRound(int index)
{
    if (index < 0)
        return;
    if (!m_loading) {
        for (const auto &bot : m_setup.objBots) {
            setCell(bot->Ordinal(), kMinColumn,
                    QString::number(bot->Min(static_cast<qint16>(index)).value_or(0)));
            setCell(bot->Ordinal(), kMaxColumn,
                    QString::number(bot->Max(static_cast<qint16>(index)).value_or(0)));
        }
    }
    txtNumGames->setText(QString::number(m_setup.lNumGames.at(static_cast<size_t>(index))));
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
    setCell(row, column, box->text());
    if (const auto bot = m_setup.objBots.Item(cell(row, kKeyColumn)))
        ((*bot).*set)(static_cast<qint16>(round), static_cast<qint32>(box->number()));
}

void RoundsPage::numGamesChanged()
{
    txtNumGames->correct();
    const int round = shownRound();
    if (round >= 0)
        m_setup.lNumGames.at(static_cast<size_t>(round)) = static_cast<qint32>(txtNumGames->number());
}

int RoundsPage::currentRow() const
{
    // Rows count from 1 under the title row; row 1 until another row was entered.
    if (fgdRounds->rowCount() == 0)
        return 0;
    return qMax(fgdRounds->currentRow(), 0) + 1;
}

QString RoundsPage::cell(int row, int column) const
{
    const QTableWidgetItem *item = row > 0 ? fgdRounds->item(row - 1, column) : nullptr;
    return item ? item->text() : QString();
}

void RoundsPage::setCell(int row, int column, const QString &text)
{
    if (row <= 0 || row > fgdRounds->rowCount())
        return;
    if (QTableWidgetItem *item = fgdRounds->item(row - 1, column)) {
        item->setText(text);
        return;
    }
    // Cells only show the plan; every edit goes through the bot boxes.
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    fgdRounds->setItem(row - 1, column, item);
}
