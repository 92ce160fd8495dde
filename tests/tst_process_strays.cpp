// Helpers that leave the process group of what Rokal started, and the guard that keeps what
// Rokal started from outliving it.
#include "runner/process/process.h"
#include "runner/process/processguard.h"
#include "runner/process/processtable.h"
#include "runner/process/strays.h"

#include "support/practicetools.h"
#include "support/processfixture.h"

#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// This program's children that are not the handle's process: the helpers that came back to it.
QList<pid_t> returnedHelpers(const ProcessHandle &handle)
{
    QList<pid_t> helpers;
    for (const QString &pid : childProcesses())
        if (pid.toLongLong() != handle.pid())
            helpers.append(pid.toInt());
    return helpers;
}

// A process of no relation to this program, made before the guard is: it leads a session of its
// own under init, and forks a child that ends at once on every byte it reads.
class Stranger
{
public:
    Stranger()
    {
        int commands[2];
        int answers[2];
        // Nothing this program starts later holds them.
        if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0)
            return;
        const pid_t middle = ::fork();
        if (middle == 0) {
            if (::fork() == 0) {
                ::setsid();
                // It keeps nothing of this program open: not the output a test runner reads,
                // nor the ends of its own pipes, whose closing tells it to end.
                ::close(commands[1]);
                ::close(answers[0]);
                const int nothing = ::open("/dev/null", O_RDWR);
                for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                    ::dup2(nothing, standard);
                serve(commands[0], answers[1]);
            }
            ::_exit(0);
        }
        ::waitpid(middle, nullptr, 0);
        ::close(commands[0]);
        ::close(answers[1]);
        m_commands = commands[1];
        m_answers = answers[0];
    }
    ~Stranger()
    {
        // Its end of the commands closes, and it exits.
        ::close(m_commands);
        ::close(m_answers);
    }
    Stranger(const Stranger &) = delete;
    Stranger &operator=(const Stranger &) = delete;

    // Forks that many children, a few milliseconds apart, and returns once they have ended.
    bool forkChildren(int count)
    {
        for (int i = 0; i < count; ++i) {
            char byte = 0;
            if (::write(m_commands, &byte, 1) != 1 || ::read(m_answers, &byte, 1) != 1)
                return false;
            QTest::qSleep(5);
        }
        return true;
    }

private:
    [[noreturn]] static void serve(int commands, int answers)
    {
        char byte = 0;
        while (::read(commands, &byte, 1) == 1) {
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(0);
            ::waitpid(child, nullptr, 0);
            if (::write(answers, &byte, 1) != 1)
                break;
        }
        ::_exit(0);
    }

    int m_commands = -1;
    int m_answers = -1;
};

// How many times the process has gone to sleep and been woken since it started.
long long wakes(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return -1;
}

} // namespace

class TestProcessStrays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Before the first started process makes this program the reaper of orphans and starts
        // the guard, so that the stranger is neither's.
        m_stranger = std::make_unique<Stranger>();
    }

    void a_long_children_list_is_read_whole()
    {
        // Hundreds of children: their list takes several reads.
        QList<pid_t> forked;
        for (int i = 0; i < 900; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::pause();
                ::_exit(0);
            }
            QVERIFY(child > 0);
            forked.append(child);
        }
        std::vector<pid_t> listed(2048);
        const int count = processtable::children(::getpid(), listed.data(), static_cast<int>(listed.size()));
        for (const pid_t child : std::as_const(forked)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        QVERIFY(count >= forked.size());
        const QSet<pid_t> named(listed.begin(), listed.begin() + count);
        for (const pid_t child : std::as_const(forked))
            QVERIFY2(named.contains(child), qPrintable(QStringLiteral("child %1 is missing").arg(child)));
        // Nothing is named twice, and nothing that is no child.
        QCOMPARE(named.size(), count);
        for (const pid_t pid : named)
            QVERIFY2(forked.contains(pid) || returnedHelpers(ProcessHandle()).contains(pid),
                     qPrintable(QStringLiteral("%1 is no child").arg(pid)));
    }

    void the_guard_sleeps_while_strangers_fork()
    {
        // Only the kernel's process events tell the guard of a fork as it happens.
        if (::geteuid() != 0)
            QSKIP("the process events need root");
        ProcessFixture fixture;
        ProcessHandle handle = startOpened(QStringLiteral("sleep 60"), fixture.path());
        const pid_t guard = processguard::guardPid();
        QVERIFY(guard > 0);
        // The guard has taken in the start once it has slept through a quiet moment.
        long long before = -1;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
            const long long earlier = wakes(guard);
            QTest::qWait(300);
            before = wakes(guard);
            if (before > 0 && before == earlier)
                break;
        }
        QVERIFY(m_stranger->forkChildren(40));
        QTest::qWait(100);
        QCOMPARE(wakes(guard), before);
        handle.CloseHandle();
    }

    void a_helper_in_a_session_of_its_own_is_stopped_with_its_group_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("leaderExits");
        QTest::addColumn<bool>("pidFile");
        // The shell's background job is no group leader, so setsid makes its session at once.
        QTest::newRow("leader still running")
            << QStringLiteral("sh -c 'setsid sleep 60 & echo $! > helper.pid; sleep 60'") << false << true;
        QTest::newRow("leader gone, helper orphaned")
            << QStringLiteral("sh -c 'setsid sleep 60 & echo $! > helper.pid'") << true << true;
        QTest::newRow("practice bot's helper")
            << quotedPath(practiceBotPath()) + QStringLiteral(" --setsid-child --exit-at-once") << true
            << false;
    }
    void a_helper_in_a_session_of_its_own_is_stopped_with_its_group()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, leaderExits);
        QFETCH(bool, pidFile);
        ProcessFixture fixture;
        ProcessHandle handle = startOpened(commandLine, fixture.path());
        QVERIFY(handle.isValid());
        if (leaderExits)
            QVERIFY(handle.waitForExit(10000));
        pid_t helper = 0;
        if (pidFile) {
            QTRY_VERIFY_WITH_TIMEOUT(fixture.read(QStringLiteral("helper.pid")).toInt() > 0, 10000);
            helper = fixture.read(QStringLiteral("helper.pid")).toInt();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(returnedHelpers(handle).size() == 1, 10000);
            helper = returnedHelpers(handle).constFirst();
        }
        // Out of the group's reach, so only the release's look beyond the group can stop it.
        QTRY_VERIFY_WITH_TIMEOUT(::getsid(helper) == helper, 10000);
        QVERIFY(isRunning(helper));
        if (leaderExits) {
            // Rokal reaps its descendants' orphans, so the helper is still within its reach.
            int reaper = 0;
            QCOMPARE(::prctl(PR_GET_CHILD_SUBREAPER, &reaper), 0);
            QCOMPARE(reaper, 1);
            QTRY_VERIFY_WITH_TIMEOUT(returnedHelpers(handle).contains(helper), 10000);
        }

        handle.CloseHandle();
        QVERIFY2(!isRunning(helper), "the helper outlives its group");
        QVERIFY2(childProcesses().isEmpty(), "a helper is left unreaped");
    }

    void the_process_table_is_read_only_when_a_helper_escaped_data()
    {
        QTest::addColumn<QStringList>("commandLines");
        QTest::addColumn<int>("mostReads");
        const QString stays = QStringLiteral("sh -c 'sleep 60 & sleep 60'");
        const QString escapes = QStringLiteral("sh -c 'setsid sleep 60 & sleep 60'");
        QTest::newRow("every helper in its group") << QStringList{stays, stays, stays, stays} << 0;
        QTest::newRow("one helper in a session of its own") << QStringList{stays, escapes, stays, stays} << 1;
        QTest::newRow("every helper in a session of its own")
            << QStringList{escapes, escapes, escapes, escapes} << 1;
    }
    void the_process_table_is_read_only_when_a_helper_escaped()
    {
        QFETCH(QStringList, commandLines);
        QFETCH(int, mostReads);
        ProcessFixture fixture;
        std::vector<ProcessHandle> handles;
        for (const QString &commandLine : std::as_const(commandLines))
            handles.push_back(startOpened(commandLine, fixture.path()));
        // Every helper has started before the game's end.
        for (const ProcessHandle &handle : handles)
            QTRY_COMPARE_WITH_TIMEOUT(descendantsOf(static_cast<pid_t>(handle.pid())).size(), 2, 10000);
        QList<pid_t> started;
        for (const ProcessHandle &handle : handles)
            started += QList<pid_t>{static_cast<pid_t>(handle.pid())} +
                       descendantsOf(static_cast<pid_t>(handle.pid()));

        const int readsBefore = strays::tableReads();
        ProcessHandle::closeAll(handles);
        QVERIFY2(strays::tableReads() - readsBefore <= mostReads,
                 qPrintable(QString::number(strays::tableReads() - readsBefore)));
        for (const pid_t pid : std::as_const(started))
            QVERIFY2(!isRunning(pid), qPrintable(QStringLiteral("process %1 still runs").arg(pid)));
        QVERIFY(childProcesses().isEmpty());
    }

    void an_orphan_is_reaped_as_it_ends()
    {
        ProcessFixture fixture;
        ProcessHandle handle = startOpened(QStringLiteral("sh -c '(sleep 1 &); sleep 60'"), fixture.path());
        QTRY_COMPARE_WITH_TIMEOUT(returnedHelpers(handle).size(), 1, 10000);
        // Ended while its game still runs: no zombie waits for the game's end.
        QTRY_VERIFY_WITH_TIMEOUT(returnedHelpers(handle).isEmpty(), 10000);
        QVERIFY(isRunning(static_cast<pid_t>(handle.pid())));
    }

    void a_running_group_keeps_its_helpers_while_another_is_released()
    {
        ProcessFixture fixture;
        ProcessHandle running = startOpened(
            QStringLiteral("sh -c 'setsid sleep 60 & echo $! > helper.pid; sleep 60'"), fixture.path());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.read(QStringLiteral("helper.pid")).toInt() > 0, 10000);
        const pid_t helper = fixture.read(QStringLiteral("helper.pid")).toInt();
        QTRY_VERIFY_WITH_TIMEOUT(::getsid(helper) == helper, 10000);

        ProcessHandle other = startOpened(QStringLiteral("sleep 60"), fixture.path());
        const qint64 leader = running.pid();
        other.CloseHandle();
        QVERIFY(isRunning(static_cast<pid_t>(leader)));
        QVERIFY(isRunning(helper));
        running.CloseHandle();
        QVERIFY(!isRunning(helper));
        QVERIFY(childProcesses().isEmpty());
    }

    void an_orphan_is_stopped_once_no_group_runs()
    {
        ProcessFixture fixture;
        ProcessHandle running = startOpened(QStringLiteral("sleep 60"), fixture.path());
        ProcessHandle ended =
            startOpened(QStringLiteral("sh -c 'setsid sleep 60 & echo $! > helper.pid'"), fixture.path());
        QVERIFY(ended.waitForExit(10000));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.read(QStringLiteral("helper.pid")).toInt() > 0, 10000);
        const pid_t helper = fixture.read(QStringLiteral("helper.pid")).toInt();
        QTRY_VERIFY_WITH_TIMEOUT(returnedHelpers(running).contains(helper), 10000);

        // Whose it was is lost with its parent: while another group runs, it may be that one's.
        ended.CloseHandle();
        QVERIFY(isRunning(helper));
        running.CloseHandle();
        QVERIFY(!isRunning(helper));
        QVERIFY(childProcesses().isEmpty());
    }

    void a_guard_that_dies_is_replaced()
    {
        ProcessFixture fixture;
        ProcessHandle handle = startOpened(QStringLiteral("sleep 60"), fixture.path());
        const pid_t first = processguard::guardPid();
        QVERIFY(first > 0);
        QVERIFY(isRunning(first));
        QCOMPARE(::kill(first, SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(processguard::guardPid() != first && processguard::guardPid() > 0, 10000);
        QVERIFY(isRunning(processguard::guardPid()));
        // The old one is reaped, not left as a zombie.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(first)));
        QVERIFY(processguard::isWatched(static_cast<pid_t>(handle.pid())));
        handle.CloseHandle();
        QVERIFY(!processguard::isWatched(static_cast<pid_t>(handle.pid())));
    }

private:
    std::unique_ptr<Stranger> m_stranger;
};

QTEST_GUILESS_MAIN(TestProcessStrays)
#include "tst_process_strays.moc"
