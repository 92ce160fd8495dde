#include "runner/winddown.h"

#include "support/processfixture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>

class TestWindDown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void time_is_left_until_the_deadline_across_midnight_data();
    void time_is_left_until_the_deadline_across_midnight();
    void clock_reads_seconds_since_midnight();
    void a_process_that_exits_within_its_grace_is_not_stopped();
    void a_process_still_running_at_the_deadline_is_stopped_with_its_group();
    void no_grace_stops_at_once_data();
    void no_grace_stops_at_once();
    void a_wind_down_across_midnight_gives_the_whole_grace_data();
    void a_wind_down_across_midnight_gives_the_whole_grace();
    void an_unusable_handle_is_waited_out();
};

void TestWindDown::time_is_left_until_the_deadline_across_midnight_data()
{
    QTest::addColumn<float>("t0");
    QTest::addColumn<float>("t");
    QTest::addColumn<float>("deadline");
    QTest::addColumn<bool>("left");

    QTest::newRow("at the start") << 100.0f << 100.0f << 106.0f << true;
    QTest::newRow("within the grace") << 100.0f << 105.5f << 106.0f << true;
    QTest::newRow("at the deadline") << 100.0f << 106.0f << 106.0f << false;
    QTest::newRow("past the deadline") << 100.0f << 200.0f << 106.0f << false;
    QTest::newRow("no grace") << 100.0f << 100.0f << 100.0f << false;
    QTest::newRow("deadline past midnight, before midnight") << 86398.0f << 86399.5f << 86404.0f << true;
    QTest::newRow("deadline past midnight, after midnight") << 86398.0f << 1.0f << 86404.0f << true;
    QTest::newRow("deadline past midnight, reached after midnight") << 86398.0f << 4.0f << 86404.0f << false;
    QTest::newRow("deadline past midnight, passed after midnight") << 86398.0f << 5.0f << 86404.0f << false;
    // Without the wrap a reading just after midnight would look like a whole day left.
    QTest::newRow("deadline before midnight, read after midnight") << 86390.0f << 0.5f << 86396.0f << false;
    QTest::newRow("started at midnight") << 0.0f << 3.0f << 6.0f << true;
}

void TestWindDown::time_is_left_until_the_deadline_across_midnight()
{
    QFETCH(float, t0);
    QFETCH(float, t);
    QFETCH(float, deadline);
    QFETCH(bool, left);
    QCOMPARE(timeLeft(t0, t, deadline), left);
}

void TestWindDown::clock_reads_seconds_since_midnight()
{
    const int before = QTime::currentTime().msecsSinceStartOfDay();
    const float clock = secondsSinceMidnight();
    const int after = QTime::currentTime().msecsSinceStartOfDay();
    QVERIFY(clock >= 0.0f && clock < 86400.0f);
    // Unless midnight passed between the readings, the clock lies between them.
    if (after >= before)
        QVERIFY(clock >= before / 1000.0f - 0.01f && clock <= after / 1000.0f + 0.01f);
}

void TestWindDown::a_process_that_exits_within_its_grace_is_not_stopped()
{
    ProcessFixture fixture;
    fixture.writeScript("bot", "sleep 0.5\necho done > done.txt\nexit 7");
    ProcessHandle handle = startOpened("bot", fixture.path());
    QVERIFY(handle.isValid());

    windDownSlot(handle, 20);
    QVERIFY(!handle.isValid());
    QCOMPARE(fixture.read("done.txt"), QByteArray("done"));
}

void TestWindDown::a_process_still_running_at_the_deadline_is_stopped_with_its_group()
{
    ProcessFixture fixture;
    fixture.writeScript("bot", "trap '' TERM\nsleep 60 &\nwhile :; do sleep 1; done");
    ProcessHandle handle = startOpened("bot", fixture.path());
    QVERIFY(handle.isValid());
    const auto group = static_cast<pid_t>(handle.pid());

    windDownSlot(handle, 1);
    QVERIFY(!handle.isValid());
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), 10000);
}

void TestWindDown::no_grace_stops_at_once_data()
{
    QTest::addColumn<int>("grace");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
}

void TestWindDown::no_grace_stops_at_once()
{
    QFETCH(int, grace);
    ProcessFixture fixture;
    fixture.writeScript("bot", "sleep 2\necho late > late.txt");
    ProcessHandle handle = startOpened("bot", fixture.path());
    QVERIFY(handle.isValid());
    const auto group = static_cast<pid_t>(handle.pid());

    windDownSlot(handle, grace);
    QVERIFY(!handle.isValid());
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), 10000);
    // Nothing of the group is alive, so a file that is missing now never comes.
    QVERIFY(!fixture.exists("late.txt"));
}

void TestWindDown::a_wind_down_across_midnight_gives_the_whole_grace_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("exitsInTime");

    QTest::newRow("exits after midnight within its grace") << "sh -c 'sleep 1; echo done > done.txt'" << true;
    QTest::newRow("still running at the deadline") << "sleep 60" << false;
}

void TestWindDown::a_wind_down_across_midnight_gives_the_whole_grace()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, exitsInTime);

    ProcessFixture fixture;
    ProcessHandle handle = startOpened(commandLine, fixture.path());
    QVERIFY(handle.isValid());

    // A clock that starts half a second before midnight and runs at the real pace.
    QElapsedTimer elapsed;
    elapsed.start();
    const auto clock = [&elapsed] {
        return std::fmod(86399.5f + static_cast<float>(elapsed.nsecsElapsed()) / 1e9f, 86400.0f);
    };
    const int grace = 2;
    windDownSlot(handle, grace, clock);

    QVERIFY(!handle.isValid());
    QCOMPARE(fixture.exists("done.txt"), exitsInTime);
    // Not less than the grace when the process keeps running (the clock's single precision near
    // midnight allows a hundredth), and the wind-down returned rather than waiting for a day.
    if (!exitsInTime)
        QVERIFY2(elapsed.elapsed() >= grace * 1000 - 10, qPrintable(QString::number(elapsed.elapsed())));
}

void TestWindDown::an_unusable_handle_is_waited_out()
{
    ProcessHandle handle = ProcessHandle::OpenProcess(0);
    QElapsedTimer elapsed;
    elapsed.start();
    windDownSlot(handle, 1);
    // It cannot be asked, so it is treated as running until its deadline.
    QVERIFY(elapsed.elapsed() >= 990);
}

QTEST_GUILESS_MAIN(TestWindDown)
#include "tst_winddown.moc"
