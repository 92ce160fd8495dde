/*
 * Checks a timer that is set in seconds and signals its expiry once per arming. Times become whole
 * milliseconds, with zero or less meaning off; each new arming replaces the one before, and
 * disarming cancels it. The tests count signals with a spy while the event loop runs, as the timer
 * cannot fire without it.
 */
#include "runner/game/watchdog.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

class TestWatchdog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seconds_become_milliseconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("fraction") << 2.5 << 2500;
        // 0.0025 s is 2.5 ms and goes to the even 2, not to 3; 3.5 ms in the next row goes up to
        // 4.
        QTest::newRow("half a millisecond to even, down") << 0.0025 << 2;
        QTest::newRow("half a millisecond to even, up") << 0.0035 << 4;
        QTest::newRow("zero is off") << 0.0 << 0;
        QTest::newRow("negative is off") << -3.0 << 0;
        QTest::newRow("beyond the timer's range") << 1e12 << std::numeric_limits<int>::max();
    }
    void seconds_become_milliseconds()
    {
        QFETCH(double, seconds);
        QFETCH(int, milliseconds);
        QCOMPARE(Watchdog::milliseconds(seconds), milliseconds);
    }

    void zero_leaves_the_watchdog_off()
    {
        Watchdog watchdog;
        watchdog.arm(5);
        watchdog.arm(0);
        QVERIFY(!watchdog.isArmed());
        QSignalSpy expiries(&watchdog, &Watchdog::expired);
        QTest::qWait(20);
        QCOMPARE(expiries.count(), 0);
    }

    void expires_once_per_arming()
    {
        Watchdog watchdog;
        QSignalSpy expiries(&watchdog, &Watchdog::expired);
        watchdog.arm(0.01);
        QTRY_COMPARE(expiries.count(), 1);
        QTest::qWait(50);
        QCOMPARE(expiries.count(), 1);
        watchdog.arm(0.01);
        watchdog.disarm();
        QTest::qWait(50);
        QCOMPARE(expiries.count(), 1);
    }

    void every_arming_moves_the_end()
    {
        Watchdog watchdog;
        QSignalSpy expiries(&watchdog, &Watchdog::expired);
        // Reports every 20 ms keep a 300 ms watchdog from ever expiring.
        for (int report = 0; report < 30; ++report) {
            // 30 rounds of 20 ms last about 600 ms, twice the limit, so an arming that did not
            // start the time afresh would let it expire.
            watchdog.arm(0.3);
            QTest::qWait(20);
        }
        QCOMPARE(expiries.count(), 0);
        QTRY_COMPARE(expiries.count(), 1);
    }

    void a_shorter_arming_takes_effect_at_once()
    {
        Watchdog watchdog;
        QSignalSpy expiries(&watchdog, &Watchdog::expired);
        watchdog.arm(60);
        watchdog.arm(0.05);
        QCOMPARE(watchdog.interval(), 50);
        // The wait ends long before the 60 s of the first arming.
        QTRY_COMPARE_WITH_TIMEOUT(expiries.count(), 1, 10000);
    }
};

QTEST_GUILESS_MAIN(TestWatchdog)
#include "tst_watchdog.moc"
