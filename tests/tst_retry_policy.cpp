// What follows a failed try of a game: the same game again, after a wait, or given up.
#include "runner/tournament/retrypolicy.h"

#include <QtTest>

#include <limits>

class TestRetryPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_game_is_given_up_at_its_limit_or_before_its_try_number_wraps_data()
    {
        QTest::addColumn<qint16>("attempt");
        QTest::addColumn<qint32>("maxTries");
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("no limit, first try") << qint16(1) << 0 << false;
        QTest::newRow("no limit, try before the last number") << qint16(32766) << 0 << false;
        QTest::newRow("no limit, last try number") << std::numeric_limits<qint16>::max() << 0 << true;
        QTest::newRow("limit not reached") << qint16(1) << 2 << false;
        QTest::newRow("limit of one") << qint16(1) << 1 << true;
    }
    void a_game_is_given_up_at_its_limit_or_before_its_try_number_wraps()
    {
        QFETCH(qint16, attempt);
        QFETCH(qint32, maxTries);
        RetryPolicy policy;
        QTEST(policy.afterFailure(false, attempt, maxTries, 8).giveUp, "giveUp");
    }

    void fast_failures_wait_longer_each_time_up_to_the_start_time_out()
    {
        RetryPolicy policy;
        QList<int> waits;
        for (qint16 attempt = 1; attempt <= 5; ++attempt)
            waits << policy.afterFailure(true, attempt, 0, 5).delayMs;
        QCOMPARE(waits, QList<int>({1000, 2000, 4000, 5000, 5000}));
        // A time-out is tried again at once, and a new game starts from the first wait.
        QCOMPARE(policy.afterFailure(false, 6, 0, 5).delayMs, 0);
        policy.newGame();
        QCOMPARE(policy.afterFailure(true, 1, 0, 5).delayMs, 1000);
    }
};

QTEST_GUILESS_MAIN(TestRetryPolicy)
#include "tst_retry_policy.moc"
