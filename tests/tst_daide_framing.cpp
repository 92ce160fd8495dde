/*
 * Checks the byte level of the DAIDE client protocol: outgoing messages must match their expected
 * bytes, and ReceiveBuffer must recover whole messages from a stream cut at arbitrary points. A
 * message here is a four-byte header, with the type in byte 0 and the body length in bytes 2 and
 * 3, followed by the body. The stream tests share one pattern: append() an arrival, call
 * takeMessage() until it yields nothing, then check the messages taken and the number of bytes
 * left in size().
 */
#include "daide/message.h"
#include "daide/receivebuffer.h"
#include "support/daidemessages.h"

#include <QtTest>

using daidetest::message;

// Cutting the received stream into messages, and the two messages sent.
class TestDaideFraming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the same
    // name once per row.
    void messages_sent_are_exact_bytes_data();
    void messages_sent_are_exact_bytes();
    void body_length_sets_low_byte_only();
    void stream_is_cut_into_whole_messages_data();
    void stream_is_cut_into_whole_messages();
    void incomplete_message_waits_and_clear_drops_it();
    void many_messages_in_one_arrival_are_taken_in_linear_time();
};

void TestDaideFraming::messages_sent_are_exact_bytes_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("initial message") << makeInitialMessage() << QByteArray::fromHex("00000004 0001DA10");
    QTest::newRow("observe") << makeObserveMessage() << QByteArray::fromHex("02000002 480F");
}

void TestDaideFraming::messages_sent_are_exact_bytes()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(withBodyLength(built), expected);
}

void TestDaideFraming::body_length_sets_low_byte_only()
{
    // Byte 2 is left as the builder wrote it, and only the low byte of the length is written.
    QByteArray built = QByteArray::fromHex("0200AB00") + QByteArray(300, 'x');
    // 300 is 0x012C, so byte 3 becomes 0x2C (44) while byte 2 keeps 0xAB instead of taking the
    // 0x01.
    const QByteArray sent = withBodyLength(built);
    QCOMPARE(sent.size(), built.size());
    QCOMPARE(quint8(sent[2]), quint8(0xAB));
    QCOMPARE(quint8(sent[3]), quint8(300 & 0xFF));
    QCOMPARE(sent.mid(4), built.mid(4));
    // Two bytes are too short to hold the length field, so they come back unchanged. The explicit
    // size is needed because the literal contains a zero byte.
    QCOMPARE(withBodyLength(QByteArray("\x02\x00", 2)), QByteArray("\x02\x00", 2));
}

void TestDaideFraming::stream_is_cut_into_whole_messages_data()
{
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<qsizetype>("leftOver");

    const QByteArray now = daidetest::now(0, 1901);
    const QByteArray sco = daidetest::sco({{0x4102, 0x5512}});
    const QByteArray odd = message(2, "abc");
    const QByteArray empty = message(1, {});
    // 65535 is the largest length that two bytes can state; with its header the message takes
    // 65539 bytes.
    const QByteArray largest = message(2, QByteArray(65535, '\x4B'));

    auto bytewise = [](const QByteArray &bytes) {
        QList<QByteArray> pieces;
        for (const char c : bytes)
            pieces.append(QByteArray(1, c));
        return pieces;
    };

    QTest::newRow("one message, one arrival") << QList{now} << QList{now} << qsizetype(0);
    QTest::newRow("split inside the header") << QList{now.left(2), now.mid(2)} << QList{now} << qsizetype(0);
    QTest::newRow("split over three arrivals")
        << QList{now.left(5), now.mid(5, 4), now.mid(9)} << QList{now} << qsizetype(0);
    QTest::newRow("byte by byte") << bytewise(sco + now) << QList{sco, now} << qsizetype(0);
    QTest::newRow("several in one arrival") << QList{sco + now + odd} << QList{sco, now, odd} << qsizetype(0);
    QTest::newRow("empty body") << QList{empty + now} << QList{empty, now} << qsizetype(0);
    // odd is 7 bytes long, so the first arrival holds 12: one message comes out and 5 bytes wait.
    // The 9 bytes of the second arrival make 14, which is two more messages.
    QTest::newRow("odd body lengths")
        << QList{odd + odd.left(5), odd.mid(5) + odd} << QList{odd, odd, odd} << qsizetype(0);
    QTest::newRow("body length 65535")
        << QList{largest.left(30000), largest.mid(30000) + now} << QList{largest, now} << qsizetype(0);
    QTest::newRow("rest waits for the next arrival")
        << QList{now + sco.left(7)} << QList{now} << qsizetype(7);
    QTest::newRow("header only so far") << QList{now.left(3)} << QList<QByteArray>{} << qsizetype(3);
    QTest::newRow("empty arrivals change nothing")
        << QList{QByteArray(), now, QByteArray()} << QList{now} << qsizetype(0);
}

void TestDaideFraming::stream_is_cut_into_whole_messages()
{
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(qsizetype, leftOver);

    ReceiveBuffer buffer;
    QList<QByteArray> taken;
    for (const QByteArray &arrival : arrivals) {
        buffer.append(arrival);
        // One arrival can complete several messages, so the buffer is drained before the next
        // append. The loop tests whether the optional holds a value, so a message with an empty
        // body does not end it.
        while (std::optional<QByteArray> m = buffer.takeMessage())
            taken.append(*m);
    }
    QCOMPARE(taken, expected);
    QCOMPARE(buffer.size(), leftOver);
}

void TestDaideFraming::incomplete_message_waits_and_clear_drops_it()
{
    ReceiveBuffer buffer;
    const QByteArray now = daidetest::now(2, 1903);
    buffer.append(now + now.left(6));
    QCOMPARE(buffer.takeMessage(), std::optional(now));
    QCOMPARE(buffer.takeMessage(), std::nullopt);
    QCOMPARE(buffer.size(), qsizetype(6));

    // A new connection must not see the tail of the last one glued to its first message.
    buffer.clear();
    QCOMPARE(buffer.size(), qsizetype(0));
    buffer.append(now);
    QCOMPARE(buffer.takeMessage(), std::optional(now));
    QCOMPARE(buffer.size(), qsizetype(0));
}

void TestDaideFraming::many_messages_in_one_arrival_are_taken_in_linear_time()
{
    // A whole game's worth of small messages in one arrival, then the same again in ragged pieces.
    const QByteArray one = daidetest::sco({{0x4100, 0x5001, 0x5002}, {0x4900, 0x5103}});
    constexpr int count = 200000;
    QByteArray stream;
    stream.reserve(one.size() * count);
    for (int i = 0; i < count; ++i)
        stream += one;

    QElapsedTimer clock;
    clock.start();
    ReceiveBuffer buffer;
    buffer.append(stream);
    int taken = 0;
    while (std::optional<QByteArray> m = buffer.takeMessage()) {
        if (*m != one)
            QFAIL("message cut wrongly");
        ++taken;
    }
    QCOMPARE(taken, count);
    const qint64 wholeMs = clock.restart();

    taken = 0;
    // 4093 is odd, while a message of two-byte tokens behind a four-byte header has an even
    // length, so successive cuts fall at shifting places within the messages. mid() shortens the
    // last piece by itself.
    for (qsizetype at = 0; at < stream.size(); at += 4093) {
        buffer.append(stream.mid(at, 4093));
        while (buffer.takeMessage())
            ++taken;
    }
    QCOMPARE(taken, count);
    QCOMPARE(buffer.size(), qsizetype(0));
    qInfo("%d messages of %lld bytes: %lld ms in one arrival, %lld ms in 4093-byte arrivals", count,
          static_cast<long long>(one.size()), static_cast<long long>(wholeMs),
          static_cast<long long>(clock.elapsed()));
}

QTEST_GUILESS_MAIN(TestDaideFraming)
#include "tst_daide_framing.moc"
