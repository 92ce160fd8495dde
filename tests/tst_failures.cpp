// Tries that fail: why they failed, how fast they are given up and relaunched, and what the
// operator can do about a game that keeps failing. Real practice servers, through the core alone.
#include "runner/process/outputcapture.h"
#include "runner/process/process.h"
#include "support/coretournament.h"

#include <QDir>
#include <QtTest>

namespace {

constexpr int kWaitMs = 20000;

} // namespace

class TestFailures : public QObject
{
    Q_OBJECT

    std::unique_ptr<CoreTournament> m_core;

    Tournament &tournament() const { return m_core->tournament; }
    QString folder() const { return m_core->folder(); }
    QStringList log() const { return m_core->log(); }
    QStringList problems() const { return m_core->problems(); }

private Q_SLOTS:
    void init()
    {
        m_core = std::make_unique<CoreTournament>();
        // A start time-out far longer than the test: a relaunch that waited for it would fail it.
        m_core->setup.lGSTO = 60;
        m_core->setup.lEOGTO = 1;
        m_core->setup.sServerComm = m_core->serverCommand();
        // A bot whose program complains and exits with 3 at once, as one with a typo in its options.
        m_core->useBot(QStringLiteral("Bad Bot"),
                       QStringLiteral("sh -c 'echo \"unknown option -x\" >&2; exit 3'"));
    }
    void cleanup() { m_core.reset(); }

    void a_bot_that_exits_at_once_is_named_and_the_game_given_up_after_its_tries()
    {
        m_core->setup.iMaxTries = 2;
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);

        // It ran to its end, but played no game: never "Tournament Completed".
        QCOMPARE(m_core->view.status[2], QStringLiteral("Games Given Up"));
        QCOMPARE(m_core->closingAccount(), QStringList{" - 0 of 1 games played, 1 given up: Round 1 Game 1"});
        QCOMPARE(log().mid(4), (QStringList{" - Starting Round 1 Game 1 of 1 Try 1", " - Game Timed Out", "",
                                            " - Starting Round 1 Game 1 of 1 Try 2", " - Game Timed Out", "",
                                            " - Game Abandoned Round 1 Game 1 of 1 Try 2", "",
                                            " - Ending Round 1 of 1", "", " - Ending Tournament"}));
        const QStringList expected = {
            " - Round 1 Game 1 Try 1: seat 1 (bot \"Bad Bot\") exited with code 3 before the game ended",
            " - Round 1 Game 1 Try 2: seat 1 (bot \"Bad Bot\") exited with code 3 before the game ended"};
        QCOMPARE(problems().filter(QStringLiteral("Bad Bot")), expected);
        QCOMPARE(m_core->view.problems.filter(QStringLiteral("Bad Bot")), expected);

        // What the bot printed is kept, one file per try and seat; the server has its own.
        QFile output(folder() + QStringLiteral("/output/round1-game1-try1-seat1-Bad_Bot.txt"));
        QVERIFY(output.open(QIODevice::ReadOnly));
        QCOMPARE(output.readAll(), QByteArray("unknown option -x\n"));
        QVERIFY(QFile::exists(folder() + QStringLiteral("/output/round1-game1-try2-seat0-server.txt")));
    }

    void a_server_that_reads_nothing_fails_the_try()
    {
        // It floods the observer with representation messages and never reads the answers; its game
        // never starts, so nothing else can end the try first.
        m_core->setup.sServerComm = m_core->serverCommand(QStringLiteral("--flood-observer --never-start"));
        m_core->useBot(QStringLiteral("Practice"), m_core->botCommand(QStringLiteral("--linger")));
        m_core->setup.iMaxTries = 1;
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        const QStringList given = problems().filter(
            QStringLiteral("the observer gave up its connection before the summary (the server "
                           "reads nothing: "));
        QCOMPARE(given.size(), 1);
        QVERIFY2(given.first().startsWith(QStringLiteral(" - Round 1 Game 1 Try 1: ")),
                 qPrintable(given.first()));
        QVERIFY(m_core->view.statusChanges.contains(QStringLiteral("4: Server Not Reading")));
        QVERIFY(log().contains(QStringLiteral(" - Game Abandoned Round 1 Game 1 of 1 Try 1")));
    }

    void a_server_that_refuses_observers_is_named_at_once()
    {
        m_core->setup.sServerComm = m_core->serverCommand(QStringLiteral("--refuse-observers"));
        m_core->useBot(QStringLiteral("Practice"), m_core->botCommand());
        m_core->setup.iMaxTries = 1;
        m_core->click();
        // Long before the start time-out of a minute.
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        QCOMPARE(problems(),
                 QStringList{" - Round 1 Game 1 Try 1: the server refused the observer (REJ ( OBS ))"});
        QCOMPARE(m_core->view.problems, problems());
        QVERIFY(m_core->view.statusChanges.contains(QStringLiteral("4: Observer Refused")));
        QVERIFY(log().contains(QStringLiteral(" - Game Abandoned Round 1 Game 1 of 1 Try 1")));
    }

    void pause_in_a_failing_game_holds_before_the_next_try()
    {
        m_core->click();
        m_core->click();
        QCOMPARE(m_core->view.runCaption, QStringLiteral("Continue"));
        QTRY_COMPARE_WITH_TIMEOUT(m_core->view.status[1], QStringLiteral("Paused"), kWaitMs);
        QCOMPARE(log().filter(QStringLiteral(" - Starting Round 1 Game 1")).size(), 1);
        QCOMPARE(m_core->view.status[4], QStringLiteral("Bot Exited"));
        QVERIFY(!m_core->view.controlsEnabled);

        // Continue plays the game again with the next try; a pause then holds after that one.
        m_core->click();
        m_core->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_core->view.statusChanges.count(QStringLiteral("1: Paused")), 2, kWaitMs);
        QCOMPARE(
            log().filter(QStringLiteral(" - Starting Round 1 Game 1")),
            (QStringList{" - Starting Round 1 Game 1 of 1 Try 1", " - Starting Round 1 Game 1 of 1 Try 2"}));
        QCOMPARE(m_core->view.status[3], QStringLiteral("Game  1 of  1 Try 2"));
        tournament().abandon();
    }

    void output_past_the_cap_is_dropped_with_a_note()
    {
        OutputCapture capture;
        QString error;
        const QString path = m_core->dir.filePath(QStringLiteral("chatty.txt"));
        QVERIFY2(capture.open(path, &error, 100), qPrintable(error));
        const std::optional<qint64> pid =
            startProcess(QStringLiteral("sh -c 'head -c 100000 /dev/zero | tr \"\\000\" x'"), {}, &error,
                         capture.writeEnd());
        capture.closeWriteEnd();
        QVERIFY2(pid, qPrintable(error));
        ProcessHandle handle = ProcessHandle::OpenProcess(*pid);
        // The pipe is read on the event loop: without it the writer would block on a full pipe.
        QTRY_VERIFY_WITH_TIMEOUT(handle.GetExitCodeProcess() != STILL_ACTIVE, kWaitMs);
        QCOMPARE(handle.GetExitCodeProcess(), 0);
        capture.close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.left(101), QByteArray(100, 'x') + '\n');
        QVERIFY(bytes.mid(101).startsWith("[Rokal: the output past this point was dropped"));
        QCOMPARE(bytes.count('\n'), 2);
    }

    void output_can_stay_on_the_terminal()
    {
        m_core->setup.iMaxTries = 1;
        m_core->setup.bOutputToTerminal = true;
        m_core->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        QVERIFY(!QDir(folder() + QStringLiteral("/output")).exists());
    }
};

QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"
