/*
 * Shows a game and the tournament's progress on one page. What the grid, line-up and chart show of
 * a game is written by fillGame: a single live game reaches it directly, one of several through
 * the list, and a replayed turn through the replay bar's signal. Showing live games puts the
 * replay away first. Progress runs apart from this: showProgress keeps a pointer to the caller's
 * object, and a one-second timer reads the times from it until a call finds the tournament no
 * longer running.
 */
#include "ui/gamepage.h"

#include "runner/game/livegame.h"
#include "runner/tournament/progress.h"
#include "ui/centreschart.h"
#include "ui/formkit.h"
#include "ui/growth.h"
#include "ui/palette.h"
#include "ui/replaybar.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// The values are the grid's column indexes, so they must keep the order of the header labels in
// buildPowers.
enum Column
{
    Power,
    Player,
    Centres
};

constexpr int kPlayerWidth = 112;
// The share of the page's growth in width that the powers' table takes.
constexpr double kPowersShare = 0.4;

} // namespace

GamePage::GamePage(QWidget *parent) : QWidget(parent)
{
    // At the foot of the page: its top lies under the tab row.
    cmbLiveGame = place(new QComboBox(this), "cmbLiveGame", QRect(8, 324, 230, 22));
    cmbLiveGame->hide();
    connect(cmbLiveGame, &QComboBox::currentIndexChanged, this, &GamePage::showChosenGame);
    buildPowers();
    chart = place(new CentresChart(this), "chart", QRect(246, 28, 237, 218));
    buildProgress();
    replay = place(new ReplayBar(this), "replay", QRect(246, 322, 237, 25));
    connect(replay, &ReplayBar::gameChosen, this, &GamePage::fillGame);
    // Comes last because it takes each control's geometry at this moment as its place at the least
    // size, so every control must already exist and stand in its place.
    followTheGrowth();
}

void GamePage::followTheGrowth()
{
    // The powers and the line-up take a share of the width, the chart the rest and the height;
    // the progress stays at the foot of the page.
    auto *places = new GrowingPlaces(this, QSize(491, 353));
    // With 100 pixels of extra width the table grows from 230 to 270, while the chart moves right
    // by 40 and widens by 60, so the gap of 8 between them stays.
    places->follow(grdPowers, {0, 0, kPowersShare, 0});
    places->follow(lblLineUp, {0, 0, kPowersShare, 1});
    places->follow(chart, {kPowersShare, 0, 1 - kPowersShare, 1});
    places->follow(cmbLiveGame, {0, 1, kPowersShare, 0});
    places->follow(prgGames, Grow::kDownWide);
    places->follow({lblElapsed, lblRemaining}, {0, 1, 0.5, 0});
    places->follow(cmdOpenFolder, {1, 1, 0, 0});
    places->follow(replay, {1, 1, 0, 0});
    // The header's sections are fixed, so the table's extra width is given to the Player column
    // here: 100 more pixels of page make it 112 + 40 = 152.
    places->afterPlacing([this](QSize growth) {
        grdPowers->setColumnWidth(Player, kPlayerWidth + static_cast<int>(growth.width() * kPowersShare));
    });
}

void GamePage::buildPowers()
{
    grdPowers = place(new QTableWidget(kPowers, 3, this), "grdPowers", QRect(8, 28, 230, 166));
    grdPowers->setHorizontalHeaderLabels(
        {QStringLiteral("Power"), QStringLiteral("Player"), QStringLiteral("Centres")});
    grdPowers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPowers->setSelectionMode(QAbstractItemView::NoSelection);
    grdPowers->setFocusPolicy(Qt::NoFocus);
    grdPowers->verticalHeader()->hide();
    grdPowers->verticalHeader()->setDefaultSectionSize(20);
    grdPowers->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdPowers->setColumnWidth(Power, 62);
    grdPowers->setColumnWidth(Player, kPlayerWidth);
    grdPowers->setColumnWidth(Centres, 50);
    Colours::fillEntry(grdPowers, Colours::kEntry);
    // Each cell fillGame writes gets its item here, as item() returns null for a cell without one.
    // Powers count from 1, rows from 0.
    for (int power = 1; power <= kPowers; ++power) {
        auto *name = new QTableWidgetItem(powerName(power));
        name->setForeground(powerColour(power));
        grdPowers->setItem(power - 1, Power, name);
        grdPowers->setItem(power - 1, Player, new QTableWidgetItem);
        auto *centres = new QTableWidgetItem;
        centres->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdPowers->setItem(power - 1, Centres, centres);
    }
    lblLineUp = place(new QLabel(this), "lblLineUp", QRect(8, 198, 230, 48));
    lblLineUp->setWordWrap(true);
    lblLineUp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void GamePage::buildProgress()
{
    prgGames = place(new QProgressBar(this), "prgGames", QRect(8, 256, 475, 21));
    // A range of 0 to 0 would turn the bar into a busy indicator, so it starts at 0 of 1.
    prgGames->setRange(0, 1);
    prgGames->setValue(0);
    prgGames->setFormat(QStringLiteral("%v of %m games"));
    lblElapsed =
        place(new QLabel(QStringLiteral("Time since Run:"), this), "lblElapsed", QRect(8, 284, 240, 17));
    lblRemaining =
        place(new QLabel(QStringLiteral("Time left:"), this), "lblRemaining", QRect(8, 302, 240, 17));
    cmdOpenFolder =
        place(new QPushButton(QStringLiteral("Open Folder"), this), "cmdOpenFolder", QRect(392, 290, 89, 25));
    cmdOpenFolder->setEnabled(false);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &GamePage::refreshTimes);
    connect(cmdOpenFolder, &QPushButton::clicked, this, &GamePage::openFolder);
}

void GamePage::showLiveGame(const LiveGame &game)
{
    replay->leave();
    m_games.clear();
    cmbLiveGame->hide();
    fillGame(game);
}

void GamePage::showLiveGames(const QStringList &titles, const QList<LiveGame> &games)
{
    replay->leave();
    m_games = games;
    // Changing the entries can move the current index, and each move would call showChosenGame
    // half-way through. The blocker holds that back, and the call at the end fills the page once.
    const QSignalBlocker quiet(cmbLiveGame);
    // The choice is kept by position from one update to the next; -1, from a list with nothing
    // chosen, becomes the first game.
    const int chosen = std::max(0, cmbLiveGame->currentIndex());
    for (int i = 0; i < titles.size(); ++i) {
        const QString text =
            titles.at(i).isEmpty() ? QStringLiteral("Place %1: no game yet").arg(i + 1) : titles.at(i);
        if (i < cmbLiveGame->count())
            cmbLiveGame->setItemText(i, text);
        else
            cmbLiveGame->addItem(text);
    }
    while (cmbLiveGame->count() > titles.size())
        cmbLiveGame->removeItem(cmbLiveGame->count() - 1);
    // If the list shrinks from 4 entries to 2 while index 3 is chosen, index 1 is taken. Without
    // titles the index is -1, and showChosenGame leaves the page as it was.
    cmbLiveGame->setCurrentIndex(std::min(chosen, static_cast<int>(titles.size()) - 1));
    cmbLiveGame->show();
    showChosenGame();
}

void GamePage::showChosenGame()
{
    const int chosen = cmbLiveGame->currentIndex();
    if (chosen >= 0 && chosen < m_games.size())
        fillGame(m_games.at(chosen));
}

void GamePage::fillGame(const LiveGame &game)
{
    const PowerCounts centres = game.centres();
    // Until the history has an entry the centres stay blank, so that a count is not mistaken for a
    // reported one.
    const bool reported = !game.history().isEmpty();
    for (int power = 1; power <= kPowers; ++power) {
        grdPowers->item(power - 1, Player)->setText(game.player(power));
        grdPowers->item(power - 1, Centres)
            ->setText(reported ? QString::number(centres.at(static_cast<size_t>(power - 1))) : QString());
    }
    lblLineUp->setText(game.seats().isEmpty()
                           ? QString()
                           : QStringLiteral("Seats 1 to 7: ") + game.seats().join(QStringLiteral(", ")));
    chart->setHistory(game.history());
}

void GamePage::showProgress(const TournamentProgress &progress)
{
    // Only the address is kept: the object must outlive its use here, as refreshTimes reads it
    // again at each tick of the clock.
    m_progress = &progress;
    // A bar's range cannot be empty; a plan of no games shows as nothing done.
    prgGames->setRange(0, std::max(1, progress.total()));
    // QProgressBar ignores a value outside its range, so the count is cut to the maximum, which
    // has to be set first.
    prgGames->setValue(std::min(progress.finished(), prgGames->maximum()));
    // The real numbers go into the text, since the bar's own maximum would show a plan of no games
    // as 0 of 1.
    prgGames->setFormat(QStringLiteral("%1 of %2 games").arg(progress.finished()).arg(progress.total()));
    refreshTimes();
    if (progress.running())
        m_clock->start();
    else
        m_clock->stop();
}

void GamePage::refreshTimes()
{
    if (!m_progress)
        return;
    lblElapsed->setText(QStringLiteral("Time since Run: ") + durationText(m_progress->elapsedMs()));
    const std::optional<qint64> left = m_progress->remainingMs();
    lblRemaining->setText(
        QStringLiteral("Time left: ") +
        (left ? QStringLiteral("about ") + durationText(*left) : QStringLiteral("not known yet")));
}

void GamePage::showFolder(const QString &folder)
{
    m_folder = folder;
    replay->setFolder(folder);
    cmdOpenFolder->setEnabled(!folder.isEmpty());
}

void GamePage::openFolder()
{
    if (m_openFolder(QUrl::fromLocalFile(m_folder)))
        return;
    // No file manager took the folder: its path is shown, to be copied into a terminal or another
    // program. The box blocks nothing, as a tournament may be running.
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Open Folder"),
                                QStringLiteral("No file manager opened the tournament folder. It is:\n\n") +
                                    QDir::toNativeSeparators(m_folder),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("msgFolder"));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
