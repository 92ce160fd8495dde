/*
 * Asks one LogClock for the prefix of two moments in turn and compares each answer with logPrefix
 * for the same time, so the second call meets whatever the first one left cached.
 */
#include "runner/records/logclock.h"

#include <QTest>

// The cached prefix must be exactly the text worked out afresh for the same moment, whichever
// moment came before it.
class TestLogClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prefix_is_the_one_worked_out_afresh_data()
    {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("moment");
        const qint64 noon = QDateTime(QDate(2026, 3, 29), QTime(12, 0)).toMSecsSinceEpoch();
        QTest::newRow("later in the same second") << noon << noon + 999;
        QTest::newRow("the next second") << noon + 999 << noon + 1000;
        // Time may run backwards here, so a cache refreshed only when the second grows would give
        // a stale prefix.
        QTest::newRow("the clock put back a second") << noon + 1000 << noon + 999;
        QTest::newRow("the clock put back within the minute") << noon + 30000 << noon;
        QTest::newRow("a day later at the same time") << noon << noon + 86400000;
        // -1 ms belongs to the second before 1970, but integer division by 1000 truncates both -1
        // and 0 to 0, so a cache comparing such quotients would take the two moments for the same
        // second.
        QTest::newRow("the last moment before 1970") << qint64(0) << qint64(-1);
        QTest::newRow("the first moment of 1970") << qint64(-1) << qint64(0);
    }
    void prefix_is_the_one_worked_out_afresh()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, moment);
        LogClock clock;
        QCOMPARE(clock.prefixAt(before), logPrefix(QDateTime::fromMSecsSinceEpoch(before)).toLocal8Bit());
        QCOMPARE(clock.prefixAt(moment), logPrefix(QDateTime::fromMSecsSinceEpoch(moment)).toLocal8Bit());
    }
};

QTEST_GUILESS_MAIN(TestLogClock)
#include "tst_logclock.moc"
