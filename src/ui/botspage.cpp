/*
 * Shows the per-bot figures of a tournament in a sortable grid. Each call of showBots rewrites the
 * whole grid from the table it is given, so the page keeps no figures of its own between calls.
 * The small helpers turn counts, times and missing values into cells that carry a number beside
 * their text.
 */
#include "ui/botspage.h"

#include "runner/tournament/botstable.h"
#include "ui/growth.h"
#include "ui/numberitem.h"
#include "ui/statisticstables.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <optional>

namespace {

// The order must match the order in which showBots fills its cells, since that code counts columns
// upwards and never looks at a title.
const QStringList kTitles = {QStringLiteral("Bot"),
                             QStringLiteral("Seats"),
                             QStringLiteral("AUS"),
                             QStringLiteral("ENG"),
                             QStringLiteral("FRA"),
                             QStringLiteral("GER"),
                             QStringLiteral("ITA"),
                             QStringLiteral("RUS"),
                             QStringLiteral("TUR"),
                             QStringLiteral("Summaries"),
                             QStringLiteral("Exits"),
                             QStringLiteral("Order Time-Outs"),
                             QStringLiteral("Median Order s"),
                             QStringLiteral("Slowest Order s"),
                             QStringLiteral("CPU s per Game"),
                             QStringLiteral("Most Memory MB")};

// The number is handed over beside its text so that sorting can go by value; as text, "10" would
// come before "9".
QTableWidgetItem *count(int value)
{
    return new NumberItem(QString::number(value), value);
}

// A figure the bot's seats could not give is an empty cell, sorted first.
QTableWidgetItem *figure(const std::optional<double> &value, int decimals)
{
    // The decimals shape only the text, while the unrounded value is kept as the number.
    return value ? new NumberItem(QString::number(*value, 'f', decimals), *value)
                 : new NumberItem(QString(), -1);
}

// The division is done in double to keep the fraction: 1500 ms becomes 1.5, shown as "1.500" with
// three decimals.
std::optional<double> seconds(const std::optional<qint64> &ms)
{
    return ms ? std::optional<double>(static_cast<double>(*ms) / 1000.0) : std::nullopt;
}

// Gives no value when the row is not relayed, so the cell stays empty instead of showing a 0 that
// would read as a real count.
std::optional<double> relayedCount(const BotRow &row, int value)
{
    return row.relayed() ? std::optional<double>(value) : std::nullopt;
}

} // namespace

BotsPage::BotsPage(QWidget *parent) : QWidget(parent)
{
    m_caption = new QLabel(QStringLiteral("No tournament has run yet."), this);
    m_caption->setObjectName(QStringLiteral("lblBots"));
    m_caption->setGeometry(16, 32, 459, 17);
    grdBots = statisticsGrid(this, "grdBots");
    grdBots->setGeometry(16, 56, 459, 281);
    grdBots->setColumnCount(static_cast<int>(kTitles.size()));
    grdBots->setHorizontalHeaderLabels(kTitles);
    grdBots->verticalHeader()->hide();
    // The size is the one the geometries above are laid out for: 16 + 459 + 16 = 491 wide and 56 +
    // 281 + 16 = 353 high, which leaves a margin of 16 at the right and bottom.
    auto *places = new GrowingPlaces(this, QSize(491, 353));
    places->follow(m_caption, Grow::kWide);
    places->follow(grdBots, Grow::kFill);
}

void BotsPage::showBots(const BotsTable &bots)
{
    m_caption->setText(
        QStringLiteral("Each configured bot over the tournament's tries, as bots.txt has it."));
    // With sorting on, setting a cell in the sorted column could move the row at once, and the
    // rest of its cells would land in another bot's row.
    grdBots->setSortingEnabled(false);
    grdBots->setRowCount(static_cast<int>(bots.rows.size()));
    for (int row = 0; row < bots.rows.size(); ++row) {
        const BotRow &bot = bots.rows.at(row);
        int column = 0;
        grdBots->setItem(row, column++, new QTableWidgetItem(bot.bot));
        grdBots->setItem(row, column++, count(bot.seats));
        // Takes one column for each entry of powers; the titles allow for seven, columns 2 to 8,
        // so that Summaries falls on column 9.
        for (const int games : bot.powers)
            grdBots->setItem(row, column++, figure(relayedCount(bot, games), 0));
        grdBots->setItem(row, column++, count(bot.summaries));
        grdBots->setItem(row, column++, count(bot.exits));
        grdBots->setItem(row, column++, figure(relayedCount(bot, bot.orderTimeOuts), 0));
        grdBots->setItem(row, column++, figure(seconds(bot.medianOrderMs), 3));
        grdBots->setItem(row, column++, figure(seconds(bot.slowestOrderMs), 3));
        grdBots->setItem(row, column++, figure(bot.processorSecondsPerGame, 3));
        // 1536 KB becomes 1.5 MB; a missing reading stays missing and gives an empty cell.
        const std::optional<double> megabytes =
            bot.mostMemoryKb ? std::optional<double>(static_cast<double>(*bot.mostMemoryKb) / 1024.0)
                             : std::nullopt;
        grdBots->setItem(row, column++, figure(megabytes, 1));
    }
    // Turning sorting on again sorts the rows straight away, so it has to come after the last cell
    // is set.
    grdBots->setSortingEnabled(true);
    grdBots->resizeColumnsToContents();
}
