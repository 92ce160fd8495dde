// What a game does with the server's reports: the watchdog they keep off, and the records they
// become. The tournament runs on the core alone; a test hands the game its reports.
#include "support/coretournament.h"
#include "support/daidemessages.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

constexpr int kWaitMs = 20000;

} // namespace

class TestGameReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<CoreTournament> m_core;

    Tournament &tournament() const { return m_core->tournament; }

private Q_SLOTS:
    void init()
    {
        m_core = std::make_unique<CoreTournament>();
        m_core->startNothing();
    }
    void cleanup() { m_core.reset(); }

    void turns_alone_keep_the_watchdog_off()
    {
        m_core->setup.lGSTO = 1;
        m_core->setup.lTurnTO = 1;
        m_core->click();
        QVERIFY(tournament().currentGame());
        // Turns every tenth of a second for two and a half turn time-outs, and no ownership report
        // in between: only the turns can keep the watchdog from running out.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2500) {
            tournament().currentGame()->HandleNOW(daidetest::now(0x00, 1901));
            QTest::qWait(100);
            QVERIFY2(tournament().currentGame(), "the game ended while its turns came");
        }
        QVERIFY(!m_core->log().contains(QStringLiteral(" - Game Timed Out")));
        m_core->endGame();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        QVERIFY(!m_core->log().contains(QStringLiteral(" - Game Timed Out")));
    }
};

QTEST_GUILESS_MAIN(TestGameReports)
#include "tst_game_reports.moc"
