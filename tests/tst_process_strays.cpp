// Helpers that leave the process group of what Rokal started, and the guard that keeps what
// Rokal started from outliving it.
#include "runner/process/process.h"
#include "runner/process/processguard.h"
#include "runner/process/strays.h"

#include "support/practicetools.h"
#include "support/processfixture.h"

#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>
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

} // namespace

class TestProcessStrays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_GUILESS_MAIN(TestProcessStrays)
#include "tst_process_strays.moc"
