// The Game page replays a finished game from its record, turn by turn, to the centres the
// tournament recorded. The game is played for real by the practice tools.
#include "support/coretournament.h"
#include "ui/centreschart.h"
#include "ui/gamepage.h"
#include "ui/replaybar.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <map>

namespace {

constexpr int kWaitMs = 20000;

} // namespace

class TestGameReplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<CoreTournament> m_core;
    std::unique_ptr<QWidget> m_window;
    GamePage *m_page = nullptr;

    template <typename Widget> Widget *child(const char *name) const
    {
        return m_page->findChild<Widget *>(QLatin1String(name));
    }
    // The centres column as the page shows it, power by power.
    QStringList shownCentres() const
    {
        QStringList centres;
        for (int row = 0; row < 7; ++row)
            centres << m_page->grdPowers->item(row, 2)->text();
        return centres;
    }
    // Each power's centres in the last report of centers.txt, counted as the page counts them.
    QStringList recordedCentres() const
    {
        const QStringList lines = recordLines(m_core->folder() + QStringLiteral("/centers.txt"));
        const QString lastYear = lines.constLast().section(QLatin1Char(','), 3, 3);
        std::map<int, int> counts;
        // The last report is the run of lines of its year at the end of the file.
        for (qsizetype k = lines.size() - 1;
             k >= 0 && lines.at(k).section(QLatin1Char(','), 3, 3) == lastYear; --k)
            ++counts[lines.at(k).section(QLatin1Char(','), 4, 4).toInt()];
        QStringList centres;
        for (int power = 1; power <= 7; ++power)
            centres << QString::number(counts[power]);
        return centres;
    }

private Q_SLOTS:
    void init()
    {
        m_core = std::make_unique<CoreTournament>();
        m_window = std::make_unique<QWidget>();
        m_page = new GamePage(m_window.get());
    }
    void cleanup()
    {
        m_window.reset();
        m_core.reset();
    }

    void a_finished_game_steps_from_its_start_to_its_summary()
    {
        m_core->setup.sServerComm = m_core->serverCommand(QStringLiteral("--years 2"));
        m_core->useBot(QStringLiteral("Practice"), m_core->botCommand());
        m_core->view.logCentres = true;
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->tournament.running(), kWaitMs);

        QString error;
        QVERIFY2(m_page->replay->openRecord(
                     m_core->folder() + QStringLiteral("/games/round1-game1-try1.daide"), &error),
                 qPrintable(error));
        auto *turn = child<QLabel>("lblReplayTurn");
        auto *next = child<QPushButton>("cmdNextTurn");
        auto *previous = child<QPushButton>("cmdPreviousTurn");
        QCOMPARE(turn->text(), QStringLiteral("Start"));
        QVERIFY(!previous->isEnabled());
        QCOMPARE(m_page->lblLineUp->text(),
                 QStringLiteral("Seats 1 to 7: ") + QStringList(7, "Practice").join(", "));
        // The opening position: each power's home centres, and nobody named yet.
        QCOMPARE(shownCentres(), (QStringList{"3", "3", "3", "3", "3", "4", "3"}));
        QCOMPARE(m_page->grdPowers->item(0, 1)->text(), QString());
        QCOMPARE(m_page->chart->history().size(), 1);

        QStringList turns;
        while (next->isEnabled()) {
            next->click();
            turns << turn->text();
        }
        QCOMPARE(turns, (QStringList{"Spring 1901", "Fall 1901", "Winter 1901", "Spring 1902", "Fall 1902",
                                     "Summary"}));
        QCOMPARE(shownCentres(), recordedCentres());
        QCOMPARE(m_page->grdPowers->item(0, 1)->text(), QStringLiteral("PracticeBot 1.0"));
        QCOMPARE(m_page->chart->history().size(), 3);

        previous->click();
        QCOMPARE(turn->text(), QStringLiteral("Fall 1902"));
        QCOMPARE(m_page->grdPowers->item(0, 1)->text(), QString());

        // A live game puts the replay away.
        m_page->showLiveGame(LiveGame());
        QCOMPARE(turn->text(), QString());
        QVERIFY(!next->isEnabled() && !previous->isEnabled());
    }

    void a_file_that_is_no_record_is_refused()
    {
        const QString path = m_core->dir.filePath(QStringLiteral("notes.daide"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("shopping list\nbread\n");
        file.close();
        QString error;
        QVERIFY(!m_page->replay->openRecord(path, &error));
        QCOMPARE(error, QStringLiteral("the file holds no line of a game record"));
    }
};

QTEST_MAIN(TestGameReplay)
#include "tst_ui_game_replay.moc"
