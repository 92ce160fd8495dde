/*
 * Runs small shell scripts as real processes and checks how a WindDown brings them to an end: by
 * their own exit, by a request once the grace in seconds is over, or by a kill. A test writes its
 * scripts into a fresh fixture directory, starts them, hands the handles to start() and lets the
 * event loop run until finished arrives. What happened is read from outside, through files the
 * scripts leave behind and through whether their process groups still have live members. Process
 * ids have to be noted before start(), because the handles are moved into it.
 */
#include "runner/game/winddown.h"

#include "support/processfixture.h"
#include "support/timerevents.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

// Upper bound for one wait, not a delay: the QTRY macros go on as soon as their condition holds.
// It is shorter than the 20 and 30 second graces below, so a wind-down that sat out such a grace
// would fail its test.
constexpr int kWaitMs = 10000;

// A bot that notes when it was asked to stop and then stays, as a bot stuck in a search does.
const char *const kStubborn = "trap 'date +%s%N > term.$$' TERM\nwhile :; do sleep 0.05; done";

} // namespace

class TestWindDown : public QObject
{
    Q_OBJECT

    std::vector<ProcessHandle> startAll(const ProcessFixture &fixture, const QString &script, int count)
    {
        std::vector<ProcessHandle> handles;
        for (int i = 0; i < count; ++i)
            handles.push_back(startOpened(script, fixture.path()));
        return handles;
    }
    // Keeps the order of the handles, so an index means the same process in both lists. A pid
    // serves as a group id here, which holds only while each started process leads its own group.
    static std::vector<pid_t> groupsOf(const std::vector<ProcessHandle> &handles)
    {
        std::vector<pid_t> groups;
        for (const ProcessHandle &handle : handles)
            groups.push_back(static_cast<pid_t>(handle.pid()));
        return groups;
    }

private Q_SLOTS:
    void processes_that_exit_within_their_grace_are_not_stopped();
    void the_wind_down_ends_at_the_last_exit_without_polling();
    void every_process_is_asked_to_stop_at_the_same_moment();
    void a_process_that_ignores_the_request_is_killed_with_its_group();
    void a_grace_past_an_int_of_milliseconds_is_waited_for_data();
    void a_grace_past_an_int_of_milliseconds_is_waited_for();
    void the_server_alone_can_be_asked_at_once_data();
    void the_server_alone_can_be_asked_at_once();
    void no_grace_asks_at_once_data();
    void no_grace_asks_at_once();
    void the_event_loop_runs_while_processes_are_given_time();
    void stop_now_kills_everything_without_finishing();
};

void TestWindDown::processes_that_exit_within_their_grace_are_not_stopped()
{
    ProcessFixture fixture;
    // The shell puts its own pid in place of $$, so three bots leave three files. One stopped
    // during its sleep would leave none, and the exit code 7 shows that a failing exit ends the
    // wait too.
    fixture.writeScript("bot", "sleep 0.3\necho done > done.$$\nexit 7");
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    windDown.start(startAll(fixture, "bot", 3), 20);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QVERIFY(!windDown.isRunning());
    QCOMPARE(QDir(fixture.path()).entryList({"done.*"}).size(), 3);
}

void TestWindDown::the_wind_down_ends_at_the_last_exit_without_polling()
{
    ProcessFixture fixture;
    fixture.writeScript("early", "exit 0");
    fixture.writeScript("late", "sleep 0.4");
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    // These two may already be gone when start() receives their handles, so an exit that came
    // before the wind-down has to count as well.
    std::vector<ProcessHandle> handles = startAll(fixture, "early", 2);
    handles.push_back(startOpened("late", fixture.path()));
    const TimerEvents timers;
    windDown.start(std::move(handles), 30);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    // Each exit woke it, and the last one ended it: no tick looked in between.
    QCOMPARE(timers.count(), 0);
}

void TestWindDown::every_process_is_asked_to_stop_at_the_same_moment()
{
    ProcessFixture fixture;
    fixture.writeScript("bot", kStubborn);
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    std::vector<ProcessHandle> handles = startAll(fixture, "bot", 4);
    const std::vector<pid_t> groups = groupsOf(handles);
    windDown.start(std::move(handles), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);

    // One deadline for all: the requests lie well within one grace period of each other, where
    // a grace period for each in turn would put a whole second between them.
    QList<qint64> asked;
    // The scripts write nanoseconds since the epoch; dividing by 1000000 gives milliseconds, so
    // 1700000000123456789 becomes 1700000000123.
    for (const QString &name : QDir(fixture.path()).entryList({"term.*"}))
        asked.append(fixture.read(name).trimmed().toLongLong() / 1000000);
    // Has to come before the minimum and maximum are dereferenced: a failed compare leaves the
    // test, while an empty list would give end iterators.
    QCOMPARE(asked.size(), 4);
    const auto [first, last] = std::minmax_element(asked.begin(), asked.end());
    // Four graces in turn would spread the requests over about 3000 ms. The 500 ms leave room for
    // the shell, which runs its trap only after the current sleep of 50 ms has ended.
    QVERIFY2(*last - *first < 500, qPrintable(QString::number(*last - *first)));
    for (const pid_t group : groups)
        QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), kWaitMs);
}

void TestWindDown::a_process_that_ignores_the_request_is_killed_with_its_group()
{
    ProcessFixture fixture;
    // An ignored TERM is inherited, so the background sleep ignores it too. It lasts 60 seconds,
    // far beyond kWaitMs, so a kill that reached only the shell would leave a live member in the
    // group.
    fixture.writeScript("bot", "trap '' TERM\nsleep 60 &\nwhile :; do sleep 1; done");
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    std::vector<ProcessHandle> handles = startAll(fixture, "bot", 1);
    const pid_t group = groupsOf(handles).front();
    windDown.start(std::move(handles), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), kWaitMs);
}

void TestWindDown::a_grace_past_an_int_of_milliseconds_is_waited_for_data()
{
    QTest::addColumn<qint32>("grace");
    // 2147484 seconds are 2147484000 ms, 353 more than an int holds. Wrapped to 32 bits, both rows
    // would turn negative and the deadline would seem to have passed already.
    QTest::newRow("just past") << qint32{2147484};
    QTest::newRow("the largest") << std::numeric_limits<qint32>::max();
}

void TestWindDown::a_grace_past_an_int_of_milliseconds_is_waited_for()
{
    QFETCH(qint32, grace);
    ProcessFixture fixture;
    fixture.writeScript("bot", "sleep 0.3\necho done > done.txt");
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    windDown.start(startAll(fixture, "bot", 1), grace);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    // The file is written after 0.3 seconds, so it is missing if the bot was stopped at the start;
    // finished alone would not tell the two apart.
    QVERIFY(fixture.exists("done.txt"));
}

void TestWindDown::the_server_alone_can_be_asked_at_once_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<bool>("askedPolitely");
    // The sleep runs in the background because a signal interrupts wait at once, whereas a
    // foreground sleep would hold the trap back for up to a second. ready.txt is written only
    // after the trap is set.
    QTest::newRow("server exits when asked")
        << QByteArray(
               "trap 'echo > term.txt; exit 0' TERM\necho > ready.txt\nwhile :; do sleep 1 & wait $!; done")
        << true;
    QTest::newRow("server ignores the request")
        << QByteArray("trap '' TERM\nwhile :; do sleep 0.05; done") << false;
}

void TestWindDown::the_server_alone_can_be_asked_at_once()
{
    QFETCH(QByteArray, server);
    QFETCH(bool, askedPolitely);
    ProcessFixture fixture;
    fixture.writeScript("server", server);
    fixture.writeScript("bot", kStubborn);
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    // The server has to be the first handle: the checks below take index 0 for the server, and 1
    // and 2 for the bots.
    std::vector<ProcessHandle> handles = startAll(fixture, "server", 1);
    // A request that came before the shell set its trap would end it unheard.
    if (askedPolitely)
        QTRY_VERIFY_WITH_TIMEOUT(fixture.exists("ready.txt"), kWaitMs);
    for (ProcessHandle &bot : startAll(fixture, "bot", 2))
        handles.push_back(std::move(bot));
    const std::vector<pid_t> groups = groupsOf(handles);
    windDown.start(std::move(handles), 30, true);
    // The server goes, asked or killed a moment later; the bots keep their grace.
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(groups.front()), kWaitMs);
    // The bots would note a request in term files named after their pids, so a listing with
    // term.txt alone also shows that neither was asked.
    QVERIFY(isRunning(groups.at(1)) && isRunning(groups.at(2)));
    // Only the server was asked, and only if it listens.
    QCOMPARE(QDir(fixture.path()).entryList({"term.*"}),
             askedPolitely ? QStringList{"term.txt"} : QStringList{});
    QCOMPARE(finished.count(), 0);
    // Ends the bots now, as their grace of 30 seconds has hardly begun.
    windDown.stopNow();
}

void TestWindDown::no_grace_asks_at_once_data()
{
    QTest::addColumn<int>("grace");
    QTest::newRow("zero") << 0;
    // A negative grace has to act like zero, as a deadline that has already passed.
    QTest::newRow("negative") << -5;
}

void TestWindDown::no_grace_asks_at_once()
{
    QFETCH(int, grace);
    ProcessFixture fixture;
    fixture.writeScript("bot", "sleep 2\necho late > late.txt");
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    std::vector<ProcessHandle> handles = startAll(fixture, "bot", 1);
    const pid_t group = groupsOf(handles).front();
    windDown.start(std::move(handles), grace);
    // This would also hold if the bot slept out its 2 seconds and left by itself; the missing
    // late.txt is what rules that out.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), kWaitMs);
    // Nothing of the group is alive, so a file that is missing now never comes.
    QVERIFY(!fixture.exists("late.txt"));
}

void TestWindDown::the_event_loop_runs_while_processes_are_given_time()
{
    ProcessFixture fixture;
    fixture.writeScript("bot", kStubborn);
    WindDown windDown;
    bool finished = false;
    bool queuedRanFirst = false;
    connect(&windDown, &WindDown::finished, this, [&] { finished = true; });
    windDown.start(startAll(fixture, "bot", 2), 1);
    // Posted after start(), so it runs only once control is back in the event loop. If start()
    // blocked until the end, finished would already be true and queuedRanFirst would stay false.
    QMetaObject::invokeMethod(
        this, [&] { queuedRanFirst = !finished; }, Qt::QueuedConnection);
    QVERIFY(windDown.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(finished, kWaitMs);
    QVERIFY(queuedRanFirst);
}

void TestWindDown::stop_now_kills_everything_without_finishing()
{
    ProcessFixture fixture;
    fixture.writeScript("bot", "trap '' TERM\nwhile :; do sleep 1; done");
    WindDown windDown;
    QSignalSpy finished(&windDown, &WindDown::finished);
    std::vector<ProcessHandle> handles = startAll(fixture, "bot", 3);
    const std::vector<pid_t> groups = groupsOf(handles);
    windDown.start(std::move(handles), 30);
    windDown.stopNow();
    // Checked without a turn of the event loop in between: stopNow() has to leave the wind-down
    // idle by the time it returns.
    QVERIFY(!windDown.isRunning());
    for (const pid_t group : groups)
        QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), kWaitMs);
    // Gives a finished signal that was queued or comes late the chance to arrive before the count
    // is taken.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
}

// Supplies a main with a QCoreApplication, so the event loop works without a display. The moc file
// is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWindDown)
#include "tst_winddown.moc"
