/*
 * Hands made-up results to the main window and reads back what its Standings and Game pages show:
 * tables, chart, labels, progress bar and folder button. No tournament runs; the tests build
 * Standings, Statistics, LiveGame and TournamentProgress objects themselves and pass them to the
 * window's show methods. The statistics grids are compared with the text written for stats.csv, so
 * page and file are held to the same numbers. Each test has a new window that is already on the
 * screen, since several checks need real positions and visibility.
 */
#include "runner/game/livegame.h"
#include "runner/records/statsfile.h"
#include "runner/tournament/progress.h"
#include "runner/tournament/standings.h"
#include "support/windowfixture.h"
#include "ui/centreschart.h"
#include "ui/gamepage.h"
#include "ui/standingspage.h"
#include "ui/tabcontrol.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Powers are numbered from 1 in the order of the list, so in {{"Alpha", 9}, {"Bravo", 10}} Alpha
// plays power 1 and Bravo power 2. A name may come up more than once in a game, and each entry
// gets version "1.0".
GameSummary summary(const QList<QPair<QByteArray, int>> &entries)
{
    GameSummary result;
    int power = 0;
    for (const auto &[name, centres] : entries)
        result.powers.append(PowerResult{++power, name, "1.0", centres, std::nullopt});
    return result;
}

// The contrast ratio of two colours as readers of the web's accessibility guidelines measure it:
// from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each channel is first turned from its stored sRGB value into linear
    // light, then weighted, with green counting most and blue least.
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    // Sorting the two makes the order of the arguments irrelevant and keeps the ratio at 1 or
    // more.
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // The 0.05 also prevents a division by zero for black: white on black gives 1.05 / 0.05 = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace

// The Standings and Game pages show what the tournament hands them.
class TestUiStandings : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

    template <typename T> T *child(const char *name) const { return m_fixture->child<T>(name); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        // Sizes and visibility settle once the window is exposed, and the tests below depend on
        // both.
        QVERIFY(QTest::qWaitForWindowExposed(m_fixture->window.get()));
    }
    void cleanup() { m_fixture.reset(); }

    void pages_sit_after_general_and_rounds()
    {
        const QTabBar *tabs = child<TabControl>("SSTab1")->tabBar();
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // Later tests open pages by their place in this row: 2 is Standings and 3 is Game. A new
        // tab put before them would shift those numbers.
        QCOMPARE(captions, (QStringList{"General", "Rounds", "Standings", "Game", "Problems", "Bots"}));
        // At the window's least size every tab shows whole, none behind the tab bar's scroll buttons.
        QVERIFY(tabs->tabRect(tabs->count() - 1).right() < tabs->width());
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!child<QPushButton>("cmdOpenFolder")->isEnabled());
    }

    void standings_sort_by_any_column_and_rescore()
    {
        Standings standings;
        // Nobody wins the first game, so its three survivors get a third each; Alpha takes the
        // second alone with 20. That makes 1.333 for Alpha and 0.333 for each of the others.
        standings.addGame(summary({{"Alpha", 9}, {"Bravo", 10}, {"Charlie", 15}}));
        standings.addGame(summary({{"Alpha", 20}, {"Bravo", 14}, {"Charlie", 0}}));
        m_fixture->window->showStandings(standings);
        QTableWidget *table = child<QTableWidget>("grdStandings");
        const QStringList header = {"Rank",  "Name",      "Version",      "Games",   "Solos",
                                    "Draws", "Survivals", "Eliminations", "Centres", "Score"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(table->horizontalHeaderItem(c)->text(), header.at(c));
        QCOMPARE(columnTexts(table, 1), (QStringList{"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(columnTexts(table, 9), (QStringList{"1.333", "0.333", "0.333"}));
        // Bravo and Charlie have equal scores but still get ranks 2 and 3, not a shared one.
        QCOMPARE(columnTexts(table, 0), (QStringList{"1", "2", "3"}));

        table->sortByColumn(8, Qt::DescendingOrder);
        QCOMPARE(columnTexts(table, 8), (QStringList{"29", "24", "15"}));

        // The enum value serves as the list index, so the scoring list must keep the order of
        // ScoringSystem. Under this system the score is the sum of centres, for example 9 + 20 =
        // 29 for Alpha.
        child<QComboBox>("cmbScoring")->setCurrentIndex(int(ScoringSystem::CentreCount));
        QCOMPARE(columnTexts(table, 1), (QStringList{"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(columnTexts(table, 9), (QStringList{"29.000", "24.000", "15.000"}));
        table->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(columnTexts(table, 1), (QStringList{"Charlie", "Bravo", "Alpha"}));
    }

    void statistics_grids_show_what_stats_csv_holds_data()
    {
        QTest::addColumn<ScoringSystem>("system");
        QTest::newRow("Draw-Size") << ScoringSystem::DrawSize;
        QTest::newRow("DAIDE standard") << ScoringSystem::DaideStandard;
    }
    // The expected values come from statisticsText() for the same scoring system, so the test
    // checks that the page agrees with the file and not that the figures themselves are right.
    void statistics_grids_show_what_stats_csv_holds()
    {
        QFETCH(ScoringSystem, system);
        Statistics statistics;
        statistics.addGame(summary({{"Alpha", 9}, {"Bravo", 10}, {"Charlie", 15}}));
        statistics.addGame(summary({{"Alpha", 20}, {"Bravo", 14}, {"Charlie", 0}}));
        // Alpha holds two seats in this game, so the statistics also have to cope with one name
        // meeting itself.
        statistics.addGame(summary({{"Bravo", 6}, {"Alpha", 6}, {"Alpha", 6}}));
        m_fixture->window->showStatistics(statistics);
        child<QComboBox>("cmbScoring")->setCurrentIndex(int(system));
        child<TabControl>("SSTab1")->setCurrentIndex(2);
        auto *show = child<QComboBox>("cmbTable");
        QCOMPARE(show->currentText(), QStringLiteral("Standings"));
        // The second entry swaps the standings table for the statistics grids; the two are not
        // shown together.
        show->setCurrentIndex(1);
        QTRY_VERIFY(child<QTableWidget>("grdStatistics")->isVisible());
        QVERIFY(!child<QTableWidget>("grdStandings")->isVisible());

        // The file's lines, split at commas: no name here holds one.
        QList<QStringList> file;
        // The outer trim drops the last line end, which would otherwise add an empty line, and the
        // inner one drops a carriage return if there is one.
        for (const QByteArray &line : statisticsText(statistics.table(system)).trimmed().split('\n'))
            file << QString::fromLatin1(line.trimmed()).split(QLatin1Char(','));
        const QTableWidget *grid = child<QTableWidget>("grdStatistics");
        QCOMPARE(grid->rowCount(), 3);
        // The page's columns: the file's first twelve, then the ends of the interval.
        const QList<int> fileColumns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14};
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int c = 0; c < fileColumns.size(); ++c)
                QCOMPARE(grid->item(row, c) ? grid->item(row, c)->text() : QString(),
                         file.at(row + 1).at(fileColumns.at(c)));
        }
        const QTableWidget *square = child<QTableWidget>("grdSuperiority");
        QCOMPARE(square->verticalHeaderItem(0)->text(), file.at(1).at(1) + QStringLiteral(" 1.0"));
        // The columns of the square follow one another in the file from this header on, so row a
        // against column b is found at firstOver + b.
        const qsizetype firstOver = file.at(0).indexOf(QStringLiteral("Over Row 1"));
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                QCOMPARE(square->item(a, b) ? square->item(a, b)->text() : QString(),
                         file.at(a + 1).at(firstOver + b));
        }
        const QTableWidget *powers = child<QTableWidget>("grdPowerScores");
        // Three players and a closing "All" row, which is the file's fourth line after the header.
        QCOMPARE(powers->rowCount(), 4);
        QCOMPARE(powers->item(3, 0)->text(), QStringLiteral("All"));
        // Each power has two columns side by side, games and then score, so the third power, at
        // index 2, has its games at firstPower + 4 and its score at firstPower + 5.
        const qsizetype firstPower = file.at(0).indexOf(QStringLiteral("AUS Games"));
        for (int row = 0; row < 4; ++row) {
            for (int power = 0; power < 7; ++power) {
                const QString games = file.at(row + 1).at(firstPower + 2 * power);
                // A power that was never played is blank on the page, where the file has a 0.
                // Otherwise the cell joins the two values as score, then games in brackets. The
                // first two grid columns are not powers, hence the 2 + power below.
                const QString expected = games == QStringLiteral("0")
                                             ? QString()
                                             : file.at(row + 1).at(firstPower + 2 * power + 1) +
                                                   QStringLiteral(" (") + games + QLatin1Char(')');
                QCOMPARE(powers->item(row, 2 + power) ? powers->item(row, 2 + power)->text() : QString(),
                         expected);
            }
        }
    }

    void game_page_follows_the_ownership_reports()
    {
        LiveGame game;
        // The line-up names who plays but not which power each one has, so the player column can
        // be filled only after the summary arrives.
        game.start({"Alpha", "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Golf"});
        m_fixture->window->showLiveGame(game);
        QTableWidget *powers = child<QTableWidget>("grdPowers");
        QCOMPARE(columnTexts(powers, 0),
                 (QStringList{"Austria", "England", "France", "Germany", "Italy", "Russia", "Turkey"}));
        QCOMPARE(columnTexts(powers, 2), QStringList(7, QString()));
        QVERIFY(
            child<QLabel>("lblLineUp")->text().endsWith("Alpha, Alpha, Bravo, Charlie, Delta, Echo, Golf"));

        game.addCentres(1900, {{1, 1}, {1, 2}, {1, 3}, {2, 4}});
        // Each pair is a power and a province. Province 3 passes from power 1 to power 7, so
        // Austria drops from 3 centres to 2 and Turkey rises to 1: the newest report replaces the
        // one before it.
        game.addCentres(1901, {{1, 1}, {1, 2}, {7, 3}, {2, 4}, {2, 5}});
        GameSummary end = summary({{"Alpha", 2}, {"Bravo", 2}});
        game.addSummary(end);
        m_fixture->window->showLiveGame(game);
        QCOMPARE(columnTexts(powers, 2), (QStringList{"2", "2", "0", "0", "0", "0", "1"}));
        QCOMPARE(columnTexts(powers, 1).mid(0, 3), (QStringList{"Alpha 1.0", "Bravo 1.0", ""}));
        // The chart keeps one entry for each year reported, here 1900 and 1901.
        QCOMPARE(child<CentresChart>("chart")->history().size(), 2);
        // Grabbing the chart makes it paint, so its drawing code runs on this history.
        const QImage picture = child<CentresChart>("chart")->grab().toImage();
        QVERIFY(!picture.isNull());
    }

    void the_list_of_running_games_is_clear_of_the_tabs_and_the_other_controls()
    {
        // The captions and the games are parallel lists: the first caption belongs to the first
        // game.
        m_fixture->window->showLiveGames({QStringLiteral("Round 1 Game 1"), QStringLiteral("Round 1 Game 2")},
                                         {LiveGame(), LiveGame()});
        child<TabControl>("SSTab1")->setCurrentIndex(3);
        const auto *list = child<QComboBox>("cmbLiveGame");
        QTRY_VERIFY(list->isVisible());
        // The pages reach under the tab row, which is drawn over them and takes their clicks.
        const auto inWindow = [this](const QWidget *widget) {
            // The controls have different parents, so their places are turned into window
            // coordinates before they are compared.
            return QRect(widget->mapTo(m_fixture->window.get(), QPoint(0, 0)), widget->size());
        };
        const QRect place = inWindow(list);
        QVERIFY(!place.intersects(inWindow(child<TabControl>("SSTab1")->tabBar())));
        // The list must also lie wholly inside its parent, or part of it would be cut off.
        QVERIFY(inWindow(list->parentWidget()).contains(place));
        for (const char *name :
             {"grdPowers", "chart", "lblLineUp", "prgGames", "lblElapsed", "lblRemaining", "cmdOpenFolder"})
            QVERIFY2(!place.intersects(inWindow(child<QWidget>(name))), name);
    }

    void open_folder_without_a_file_manager_shows_the_path_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("a file manager opens it") << true;
        QTest::newRow("none does") << false;
    }
    void open_folder_without_a_file_manager_shows_the_path()
    {
        QFETCH(bool, opened);
        auto *page = m_fixture->window->findChild<GamePage *>();
        QVERIFY(page);
        QList<QUrl> asked;
        // The opener is replaced by one that records the address and answers as the row says, so
        // no file manager starts. It holds a reference to a local list, so the button must not be
        // clicked after the test returns.
        page->setFolderOpener([&asked, opened](const QUrl &url) {
            asked << url;
            return opened;
        });
        const QString folder = QStringLiteral("/records/Spring Cup000");
        page->showFolder(folder);
        child<TabControl>("SSTab1")->setCurrentIndex(3);
        QTRY_VERIFY(child<QPushButton>("cmdOpenFolder")->isVisible());
        QTest::mouseClick(child<QPushButton>("cmdOpenFolder"), Qt::LeftButton);
        // Comparing whole lists also shows that one click asks exactly once. The space in the
        // folder's name checks that the path is turned into an address properly.
        QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(folder)});
        auto *box = m_fixture->window->findChild<QMessageBox *>(QStringLiteral("msgFolder"));
        // The message appears exactly when the opener reports failure; when it succeeds there is
        // no box and the test ends early.
        QCOMPARE(box != nullptr, !opened);
        if (!box)
            return;
        QTRY_VERIFY(box->isVisible());
        QVERIFY(box->text().endsWith(folder));
        // The path can be selected and copied from the message, and the box does not block the
        // window while it is open.
        QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!box->isModal());
    }

    void every_power_reads_on_the_table_and_the_chart()
    {
        const QTableWidget *powers = child<QTableWidget>("grdPowers");
        // The table and the chart have backgrounds from different palette roles, so each power's
        // colour has to be readable against both.
        const QColor table = powers->palette().color(QPalette::Base);
        const QColor chart = child<CentresChart>("chart")->palette().color(QPalette::Window);
        for (int row = 0; row < powers->rowCount(); ++row) {
            const QTableWidgetItem *name = powers->item(row, 0);
            const QColor ink = name->foreground().color();
            // 4.5 is the least contrast those guidelines ask for in text of normal size.
            QVERIFY2(contrast(ink, table) >= 4.5,
                     qPrintable(QStringLiteral("%1: %2").arg(name->text()).arg(contrast(ink, table))));
            QVERIFY2(contrast(ink, chart) >= 4.5, qPrintable(name->text()));
        }
    }

    void progress_shows_games_and_times()
    {
        TournamentProgress progress;
        // With no game finished there is nothing to estimate from, so the time left is not known
        // until gameFinished() has been called.
        progress.start(4);
        m_fixture->window->showProgress(progress);
        QProgressBar *bar = child<QProgressBar>("prgGames");
        QCOMPARE(bar->text(), QStringLiteral("0 of 4 games"));
        QCOMPARE(child<QLabel>("lblRemaining")->text(), QStringLiteral("Time left: not known yet"));
        progress.gameFinished();
        progress.stop();
        m_fixture->window->showProgress(progress);
        QCOMPARE(bar->value(), 1);
        QCOMPARE(bar->maximum(), 4);
        QCOMPARE(bar->text(), QStringLiteral("1 of 4 games"));
        // The exact seconds depend on how fast the test runs, so only the start of the time is
        // compared.
        QVERIFY(child<QLabel>("lblElapsed")->text().startsWith("Time since Run: 0:0"));
        QVERIFY(child<QLabel>("lblRemaining")->text().startsWith("Time left: about 0:0"));
    }
};

QTEST_MAIN(TestUiStandings)
#include "tst_ui_standings.moc"
