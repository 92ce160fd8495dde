// A server that goes away in mid-game: what the try waits for before it is judged, and what is
// reported. The test plays the server's side of the connection itself, while the server Rokal
// starts is a stand-in process that exits when told to, so that the order of the exit, the
// messages and the close is the test's to choose.
#include "support/coretournament.h"
#include "support/daidemessages.h"
#include "support/daidepeer.h"

#include <QFile>
#include <QtTest>

#include <signal.h>

namespace {

constexpr int kWaitMs = 20000;

// One administrative message of about 2 KB: a flood of them is something Rokal reads and drops.
QByteArray chatter()
{
    return daidetest::dm(daidetest::Tokens{0x481D, 0x4000} + daidetest::text(QByteArray(1000, 'x')) +
                         daidetest::Tokens{0x4001});
}

bool hasEnded(qint64 pid)
{
    // Once it is a zombie it has exited, whether or not its parent has collected it yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

class TestServerLoss : public QObject
{
    Q_OBJECT

    std::unique_ptr<CoreTournament> m_core;
    std::unique_ptr<DaidePeer> m_peer;

    Tournament &tournament() const { return m_core->tournament; }
    QString exitFlag() const { return m_core->dir.filePath(QStringLiteral("exit-now")); }
    qint64 serverPid() const { return tournament().currentGame()->processIds().at(0); }

    // Runs the tournament up to its first turn, the test being the server.
    void playToTheFirstTurn()
    {
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->connected(), kWaitMs);
        m_peer->send(daidetest::rm());
        QTRY_VERIFY_WITH_TIMEOUT(tournament().currentGame() &&
                                     tournament().currentGame()->phase() == Game::Phase::Playing,
                                 kWaitMs);
        m_peer->send(daidetest::now(0x00, 1901));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->log().contains(QStringLiteral(" - Spring 1901")), kWaitMs);
    }
    void exitServer()
    {
        const qint64 pid = serverPid();
        QFile flag(exitFlag());
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.close();
        QTRY_VERIFY_WITH_TIMEOUT(hasEnded(pid), kWaitMs);
    }
    QByteArray summary() const { return daidetest::smr(0x02, 1901, daidetest::sevenEntries()); }
    void verifyPlayedWithoutProblems()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        QCOMPARE(recordLines(m_core->folder() + QStringLiteral("/results.txt")).size(), 7);
        QCOMPARE(m_core->problems(), QStringList());
        QVERIFY(m_core->log().contains(QStringLiteral(" - Ending Round 1 Game 1 of 1 Try 1")));
    }

private Q_SLOTS:
    void init()
    {
        m_core = std::make_unique<CoreTournament>();
        m_peer = std::make_unique<DaidePeer>();
        QVERIFY(m_peer->listen(m_core->port));
        m_core->setup.lGSTO = 60;
        m_core->setup.lTurnTO = 60;
        m_core->setup.lEOGTO = 0;
        m_core->setup.iMaxTries = 1;
        m_core->setup.sServerComm =
            QStringLiteral("sh -c 'while [ ! -e \"%1\" ]; do sleep 0.01; done'").arg(exitFlag());
        m_core->useBot(QStringLiteral("Sleeper"), QStringLiteral("sleep 60"));
    }
    void cleanup()
    {
        m_core.reset();
        m_peer.reset();
    }

    void a_summary_that_comes_just_after_the_exit_ends_the_game()
    {
        playToTheFirstTurn();
        exitServer();
        // Well within the grace period, and with the connection still open.
        QTest::qWait(ServerLoss::kGraceMs / 3);
        m_peer->send(summary());
        verifyPlayedWithoutProblems();
    }

    void a_summary_behind_a_flood_is_read_before_the_exit_is_judged()
    {
        playToTheFirstTurn();
        // Twenty megabytes, still on their way when the server has gone and for longer than the
        // grace period, as from a server whose last words wait in the buffers of a busy machine.
        int sent = 0;
        QTimer pieces;
        connect(&pieces, &QTimer::timeout, this, [&] {
            m_peer->send(chatter().repeated(500));
            if (++sent < 20)
                return;
            pieces.stop();
            m_peer->send(summary());
            m_peer->closeConnection();
        });
        pieces.start(ServerLoss::kGraceMs / 5);
        exitServer();
        verifyPlayedWithoutProblems();
        QCOMPARE(sent, 20);
    }

    void a_killed_server_is_reported_with_its_signal_and_the_closed_connection()
    {
        playToTheFirstTurn();
        const qint64 pid = serverPid();
        // As when the server is killed: its connection closes, and a moment later it is seen to have gone.
        m_peer->closeConnection();
        QVERIFY(::kill(static_cast<pid_t>(pid), SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        const QStringList problems = m_core->problems();
        QCOMPARE(problems.size(), 2);
        QCOMPARE(
            problems.at(0),
            QStringLiteral(" - Round 1 Game 1 Try 1: the server was killed by signal 9 (Killed) before the "
                           "game ended"));
        QVERIFY2(
            problems.at(1).startsWith(QStringLiteral(
                " - Round 1 Game 1 Try 1: the server closed the observer's connection before the summary (")),
            qPrintable(problems.at(1)));
    }

    void a_refused_observer_ends_the_try_at_once()
    {
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->connected(), kWaitMs);
        m_peer->send(daidetest::rm());
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->received().endsWith(QByteArray::fromHex("02000002480f")), kWaitMs);
        m_peer->send(daidetest::dm({0x4814, 0x4000, 0x480F, 0x4001}));
        // Far sooner than the game-start time-out.
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        QCOMPARE(m_core->problems(),
                 QStringList{" - Round 1 Game 1 Try 1: the server refused the observer (REJ ( OBS ))"});
        QVERIFY(m_core->view.statusChanges.contains(QStringLiteral("4: Observer Refused")));
        QVERIFY(m_core->log().contains(QStringLiteral(" - Game Timed Out")));
    }
};

QTEST_GUILESS_MAIN(TestServerLoss)
#include "tst_server_loss.moc"
