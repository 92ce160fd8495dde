// What a game does with the server's reports: the watchdog they keep off, and the records they
// become. The tournament runs on the core alone, with the practice tools or with a test handing
// the game its reports.
#include "daide/gamerecord.h"
#include "daide/records.h"
#include "runner/game/daiderecord.h"
#include "runner/game/gamereplay.h"
#include "support/coretournament.h"
#include "support/daidemessages.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Upper limit in milliseconds for a tournament to end; the waits return as soon as it has.
constexpr int kWaitMs = 20000;

} // namespace

// Follows reports from the server to the log, results.txt, moves.txt, centers.txt and the game
// record, and reads that record back as a replay. Each test works on its own tournament, made in
// init() and destroyed in cleanup().
class TestGameReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<CoreTournament> m_core;

    // The reference is valid only between init() and cleanup(), as m_core owns the tournament.
    Tournament &tournament() const { return m_core->tournament; }

private Q_SLOTS:
    void init() { m_core = std::make_unique<CoreTournament>(); }
    void cleanup() { m_core.reset(); }

    void turns_alone_keep_the_watchdog_off()
    {
        m_core->startNothing();
        // Both time-outs are one second, so the 2.5 seconds of turns below outlast either of them.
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
            // Checked after each wait because the next pass calls through this pointer, which
            // would be null once the game had ended.
            QVERIFY2(tournament().currentGame(), "the game ended while its turns came");
        }
        QVERIFY(!m_core->log().contains(QStringLiteral(" - Game Timed Out")));
        m_core->endGame();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        // Asked again after the end, since a time-out could also be logged while the game closes.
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
        // 22 orders in each of two seasons make 44 lines.
        QCOMPARE(moves.size(), 44);
        // The back-reference \2 requires the power column to match the power inside the unit's
        // brackets, as in "1,1,1,SPR 1901,FRA,( FRA AMY PAR ) HLD,SUC".
        const QRegularExpression layout(
            QStringLiteral("^1,1,1,(SPR|FAL) 1901,([A-Z]{3}),\\( \\2 AMY [A-Z]{3} \\) HLD,(SUC|RET)$"));
        for (const QString &line : moves)
            QVERIFY2(layout.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(moves.filter(QStringLiteral("SPR 1901")).size(), 22);
        // The leading comma ties the match to the start of the result column.
        const QStringList dislodged = moves.filter(QStringLiteral(",RET"));
        QCOMPARE(dislodged.size(), 1);
        QVERIFY(dislodged.first().contains(QStringLiteral("FAL 1901")));
    }

    void a_played_game_replays_from_its_record_to_the_centres_recorded()
    {
        m_core->setup.sServerComm = m_core->serverCommand(QStringLiteral("--years 2"));
        m_core->useBot(QStringLiteral("Practice"), m_core->botCommand());
        m_core->view.logCentres = true;
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);

        const QString path = m_core->folder() + QStringLiteral("/games/round1-game1-try1.daide");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CR LF, so splitting at LF leaves a CR on each line and an empty last
        // element, which shows that the file ends with a complete line.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.first().endsWith("> [000000040001da10]\r"));
        QVERIFY(lines.last().isEmpty());
        // The empty last element is left out, and chopped(1) takes off the CR before the line is
        // parsed.
        for (const QByteArray &line : lines.first(lines.size() - 1))
            QVERIFY2(line.endsWith('\r') && parseRecordLine(line.chopped(1)), line.constData());

        QString error;
        const std::optional<GameReplay> replay = GameReplay::read(path, &error);
        QVERIFY2(replay, qPrintable(error));
        // Seven steps, numbered 0 to 6. The second year has no winter step: the summary follows
        // its fall.
        QCOMPARE(replay->steps(), (QStringList{"Start", "Spring 1901", "Fall 1901", "Winter 1901",
                                               "Spring 1902", "Fall 1902", "Summary"}));
        // The centre lines are rebuilt from the replay with the numbers 1, 1, 1 of this sole try
        // and must equal centers.txt byte for byte, so the record alone is enough to recover them.
        QByteArray centres;
        for (const GameReplay::CentreReport &report : replay->centreReports())
            centres += centreRecordLines(1, 1, 1, QString::number(report.year), report.centres);
        QFile recorded(m_core->folder() + QStringLiteral("/centers.txt"));
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QCOMPARE(centres, recorded.readAll());

        // Step 6 is the summary, the last of the seven. Player names are known there, while step 0
        // must still have none: a step shows nothing that came later in the record.
        const LiveGame atTheEnd = replay->gameAt(6);
        QCOMPARE(atTheEnd.seats(), QStringList(7, QStringLiteral("Practice")));
        QCOMPARE(atTheEnd.player(1), QStringLiteral("PracticeBot 1.0"));
        QCOMPARE(atTheEnd.history().size(), 3);
        QCOMPARE(replay->gameAt(0).history().size(), 1);
        QCOMPARE(replay->gameAt(0).player(1), QString());
    }

    void a_record_stops_at_its_cap_with_whole_lines()
    {
        DaideRecord record;
        QString error;
        QVERIFY2(
            record.open(m_core->dir.filePath(QStringLiteral("games")), QStringLiteral("flood.daide"), &error),
            qPrintable(error));
        // Round brackets make a list of 200 equal tokens; braces would make a list of the two
        // numbers. Long turns reach the cap with fewer calls.
        const QByteArray turn = daidetest::now(0x00, 1901, daidetest::Tokens(200, 0x4100));
        // Past the cap by a few lines.
        for (qint64 bytes = 0; bytes < DaideRecord::kMostBytes + 10 * turn.size(); bytes += turn.size())
            record.received(turn);
        record.close();
        QFile file(m_core->dir.filePath(QStringLiteral("games/flood.daide")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The closing note may go past the cap: with its line end it takes about 70 bytes, within
        // the 100 allowed.
        QVERIFY(bytes.size() <= DaideRecord::kMostBytes + 100);
        // The line end before the note shows that the last message kept was not cut in the middle.
        QVERIFY(
            bytes.endsWith("\r\n[Rokal: the record past this point was dropped, the file being full]\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestGameReports)
#include "tst_game_reports.moc"
