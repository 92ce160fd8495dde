// Tries that fail: why they failed, how fast they are given up and relaunched, and what the
// operator can do about a game that keeps failing. Real practice servers, through the core alone.
#include "runner/outputcapture.h"
#include "runner/process.h"
#include "runner/tournament.h"
#include "support/fakeview.h"
#include "support/practicetools.h"
#include "support/recordfiles.h"

#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kWaitMs = 20000;

} // namespace

class TestFailures : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Setup> m_setup;
    std::unique_ptr<FakeView> m_view;
    std::unique_ptr<QTcpSocket> m_ws;
    std::unique_ptr<Tournament> m_tournament;

    Tournament &tournament() const { return *m_tournament; }
    QString folder() const { return tournament().outputFolder(); }
    QStringList log() const { return logTexts(folder()); }
    QStringList problems() const { return logTexts(folder(), QStringLiteral("problems.txt")); }

    // A bot whose program complains and exits with 3 at once, as one with a typo in its options.
    void useFailingBot()
    {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QStringLiteral("1"));
        bot->setOrdinal(1);
        bot->setName(QStringLiteral("Bad Bot"));
        bot->setComm(QStringLiteral("sh -c 'echo \"unknown option -x\" >&2; exit 3'"));
        m_setup->objBots.Add(bot, bot->ID());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_setup = std::make_unique<Setup>();
        m_view = std::make_unique<FakeView>();
        const quint16 port = freeLoopbackPort();
        m_view->port = QString::number(port);
        // A start time-out far longer than the test: a relaunch that waited for it would fail it.
        m_setup->lGSTO = 60;
        m_setup->lEOGTO = 1;
        m_setup->sServerComm =
            quotedPath(practiceServerPath()) +
            QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1 --listen-delay 0").arg(port);
        useFailingBot();
        m_ws = std::make_unique<QTcpSocket>();
        m_tournament = std::make_unique<Tournament>(*m_setup, *m_view, *m_ws);
        tournament().setProgramDirectory(m_dir->path());
    }
    void cleanup()
    {
        m_tournament.reset();
        m_ws.reset();
        m_view.reset();
        m_setup.reset();
        m_dir.reset();
    }

    void a_bot_that_exits_at_once_is_named_and_the_game_given_up_after_its_tries()
    {
        m_setup->iMaxTries = 2;
        tournament().cmdRunClick();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);

        QCOMPARE(m_view->status[2], QStringLiteral("Tournament Completed"));
        QCOMPARE(log().mid(4), (QStringList{" - Starting Round 1 Game 1 of 1 Try 1", " - Game Timed Out", "",
                                            " - Starting Round 1 Game 1 of 1 Try 2", " - Game Timed Out", "",
                                            " - Game Abandoned Round 1 Game 1 of 1 Try 2", "",
                                            " - Ending Round 1 of 1", "", " - Ending Tournament"}));
        const QStringList expected = {
            " - Round 1 Game 1 Try 1: seat 1 (bot \"Bad Bot\") exited with code 3 before the game ended",
            " - Round 1 Game 1 Try 2: seat 1 (bot \"Bad Bot\") exited with code 3 before the game ended"};
        QCOMPARE(problems().filter(QStringLiteral("Bad Bot")), expected);
        QCOMPARE(m_view->problems.filter(QStringLiteral("Bad Bot")), expected);

        // What the bot printed is kept, one file per try and seat; the server has its own.
        QFile output(folder() + QStringLiteral("/output/round1-game1-try1-seat1-Bad_Bot.txt"));
        QVERIFY(output.open(QIODevice::ReadOnly));
        QCOMPARE(output.readAll(), QByteArray("unknown option -x\n"));
        QVERIFY(QFile::exists(folder() + QStringLiteral("/output/round1-game1-try2-seat0-server.txt")));
    }

    void pause_in_a_failing_game_holds_before_the_next_try()
    {
        tournament().cmdRunClick();
        tournament().cmdRunClick();
        QCOMPARE(m_view->runCaption, QStringLiteral("Continue"));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->status[1], QStringLiteral("Paused"), kWaitMs);
        QCOMPARE(log().filter(QStringLiteral(" - Starting Round 1 Game 1")).size(), 1);
        QCOMPARE(m_view->status[4], QStringLiteral("Bot Exited"));
        QVERIFY(!m_view->controlsEnabled);

        // Continue plays the game again with the next try; a pause then holds after that one.
        tournament().cmdRunClick();
        tournament().cmdRunClick();
        QTRY_COMPARE_WITH_TIMEOUT(m_view->statusChanges.count(QStringLiteral("1: Paused")), 2, kWaitMs);
        QCOMPARE(
            log().filter(QStringLiteral(" - Starting Round 1 Game 1")),
            (QStringList{" - Starting Round 1 Game 1 of 1 Try 1", " - Starting Round 1 Game 1 of 1 Try 2"}));
        QCOMPARE(m_view->status[3], QStringLiteral("Game  1 of  1 Try 2"));
        tournament().abandon();
    }

    void output_past_the_cap_is_dropped_with_a_note()
    {
        OutputCapture capture;
        QString error;
        const QString path = m_dir->filePath(QStringLiteral("chatty.txt"));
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
        m_setup->iMaxTries = 1;
        m_setup->bOutputToTerminal = true;
        tournament().cmdRunClick();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kWaitMs);
        QVERIFY(!QDir(folder() + QStringLiteral("/output")).exists());
    }
};

QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"
