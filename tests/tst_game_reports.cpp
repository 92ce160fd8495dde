// What a game does with the server's reports: the watchdog they keep off, and the records they
// become. The tournament runs on the core alone, with the practice tools or with a test handing
// the game its reports.
#include "support/coretournament.h"
#include "support/daidemessages.h"

#include <QElapsedTimer>
#include <QRegularExpression>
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
    void init() { m_core = std::make_unique<CoreTournament>(); }
    void cleanup() { m_core.reset(); }

    void turns_alone_keep_the_watchdog_off()
    {
        m_core->startNothing();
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

    void movement_results_go_to_moves_txt()
    {
        m_core->setup.sServerComm = m_core->serverCommand();
        m_core->useBot(QStringLiteral("Practice"), m_core->botCommand());
        m_core->view.logMoves = true;
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        QCOMPARE(recordLines(m_core->folder() + QStringLiteral("/results.txt")).size(), 7);

        // The practice game's 22 armies hold in Spring and in Fall; in Fall one of them is dislodged.
        const QStringList moves = recordLines(m_core->folder() + QStringLiteral("/moves.txt"));
        QCOMPARE(moves.size(), 44);
        const QRegularExpression layout(
            QStringLiteral("^1,1,1,(SPR|FAL) 1901,([A-Z]{3}),\\( \\2 AMY [A-Z]{3} \\) HLD,(SUC|RET)$"));
        for (const QString &line : moves)
            QVERIFY2(layout.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(moves.filter(QStringLiteral("SPR 1901")).size(), 22);
        const QStringList dislodged = moves.filter(QStringLiteral(",RET"));
        QCOMPARE(dislodged.size(), 1);
        QVERIFY(dislodged.first().contains(QStringLiteral("FAL 1901")));
    }
};

QTEST_GUILESS_MAIN(TestGameReports)
#include "tst_game_reports.moc"
