// seats.txt: each seat of a try written as one line and read back unchanged, and the lines its
// reader refuses rather than guess at.
#include "runner/records/seatsfile.h"

#include <QtTest>

// Needed for SeatRecord to be a test column, and must stand outside any namespace.
Q_DECLARE_METATYPE(SeatRecord)

namespace {

SeatRecord relayedSeat()
{
    SeatRecord record;
    record.round = 2;
    record.game = 3;
    record.attempt = 1;
    record.seat = 1;
    record.bot = "Alpha";
    record.relayed = true;
    // Powers count from 1 in this record: 1 is written as AUS and 7 as TUR.
    record.power = 1;
    record.name = "DumbBot";
    record.version = "8~3";
    // Both times share one field, separated by a space, and the seconds below are written with
    // three decimals, 1.25 as 1.250.
    record.orderMs = {120, 4500};
    record.processorSeconds = 1.25;
    record.memoryKb = 20480;
    return record;
}

} // namespace

class TestSeatsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_seat_line_reads_back_as_written_data()
    {
        QTest::addColumn<SeatRecord>("record");
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("a relayed seat with every figure")
            << relayedSeat()
            << QByteArray("2,3,1,1,Alpha,Yes,AUS,DumbBot,8~3,Summary,No,No,120 4500,1.250,20480\r\n");

        SeatRecord last = relayedSeat();
        last.seat = 7;
        last.power = 7;
        last.end = SeatTryEnd::TimedOut;
        last.owedOrders = true;
        // An empty list and two unset figures still leave their commas, so the line ends in three
        // empty fields and keeps its 15 columns.
        last.orderMs = {};
        last.processorSeconds.reset();
        last.memoryKb.reset();
        QTest::newRow("the last power, owing orders, no figures")
            << last << QByteArray("2,3,1,7,Alpha,Yes,TUR,DumbBot,8~3,Timed Out,No,Yes,,,\r\n");

        SeatRecord unrelayed = relayedSeat();
        // The comma forces quotes around the field, and each quote inside it is doubled.
        unrelayed.bot = "Bot, \"quoted\"";
        unrelayed.relayed = false;
        unrelayed.power.reset();
        unrelayed.name = {};
        unrelayed.version = {};
        unrelayed.end = SeatTryEnd::LaunchFailed;
        unrelayed.exited = true;
        QTest::newRow("an unrelayed seat whose power nobody saw")
            << unrelayed
            << QByteArray(
                   "2,3,1,1,\"Bot, \"\"quoted\"\"\",No,,,,Launch Failed,Yes,No,120 4500,1.250,20480\r\n");
    }
    void a_seat_line_reads_back_as_written()
    {
        QFETCH(SeatRecord, record);
        QFETCH(QByteArray, line);
        QCOMPARE(format(record), line);
        // The parser takes a line without its CRLF, so those two bytes are cut off first.
        const std::optional<SeatRecord> back = parseSeatRecord(QByteArrayView(line).chopped(2));
        QVERIFY(back);
        QVERIFY(*back == record);
        // The last ten bytes are a record cut short, as "2,3,1,1,Al" in the first row. The
        // whole-file reader must pass over both it and the header and return just the one record.
        QCOMPARE(seatRecords(seatsHeader() + line + line.left(10)), QList<SeatRecord>{record});
    }

    void lines_that_are_no_seat_record_are_refused_data()
    {
        QTest::addColumn<QByteArray>("line");
        const QByteArray good = "2,3,1,1,Alpha,Yes,AUS,DumbBot,8~3,Summary,No,No,120,1.250,20480";
        // The base line has to parse, or the rows below would be refused for some other reason
        // than the one field they change.
        QVERIFY(parseSeatRecord(good));
        // Fields are counted from 0. The plain split works because the base line has no quoted
        // comma.
        const auto with = [&good](int field, const QByteArray &value) {
            QList<QByteArray> fields = good.split(',');
            fields[field] = value;
            return fields.join(',');
        };
        QTest::newRow("the header") << seatsHeader().chopped(2);
        // Drops the last comma along with the figure, leaving 14 fields; an empty last field would
        // be accepted.
        QTest::newRow("a field short") << good.left(good.lastIndexOf(','));
        QTest::newRow("a power that is none of the seven") << with(6, "XYZ");
        QTest::newRow("a power in lower case") << with(6, "aus");
        QTest::newRow("seat 8") << with(3, "8");
        QTest::newRow("round 0") << with(0, "0");
        QTest::newRow("a signed game") << with(1, "+3");
        QTest::newRow("an end nobody writes") << with(9, "Crashed");
        // Yes and No are matched with their case, so a small first letter is enough to refuse the
        // line.
        QTest::newRow("relayed neither yes nor no") << with(5, "yes");
        QTest::newRow("an order time that is no number") << with(12, "120 fast");
        QTest::newRow("negative processor seconds") << with(13, "-1");
    }
    void lines_that_are_no_seat_record_are_refused()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!parseSeatRecord(line));
    }
};

QTEST_APPLESS_MAIN(TestSeatsFile)
#include "tst_seats_file.moc"
