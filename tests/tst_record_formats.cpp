// The record lines that a tournament writes and a resume reads back: each format has one writer
// and one reader, and what the writer writes the reader takes back unchanged.
#include "runner/records/debugline.h"
#include "runner/records/loglines.h"
#include "runner/records/resultline.h"

#include <QtTest>

// Gives std::optional<int> a meta-type, which QTest::addColumn and QFETCH need to carry the
// elimination year in a test table.
Q_DECLARE_METATYPE(std::optional<int>)

class TestRecordFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row fills in one power's part of the line. An empty optional is a power still on the
    // board, and its line ends with the comma after the centres.
    void a_result_line_reads_back_as_written_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("centres");
        QTest::addColumn<std::optional<int>>("eliminated");
        QTest::newRow("a survivor") << QByteArray("Alpha") << QByteArray("1.0") << 7 << std::optional<int>();
        QTest::newRow("eliminated") << QByteArray("Beta") << QByteArray("2") << 0 << std::optional<int>(1905);
        QTest::newRow("empty name and version") << QByteArray() << QByteArray() << 0 << std::optional<int>();
        // The comma in the name gives the line one field more: 12,3,2,1910,4,A,B,3,18, and then
        // nothing. Equality demands that the spare comma goes to the name, so the version is the
        // one field just before the centres.
        QTest::newRow("a comma in the name")
            << QByteArray("A,B") << QByteArray("3") << 18 << std::optional<int>();
        // Neither \xF6 before an r nor \xFF is valid UTF-8, so a detour through UTF-8 text on the
        // way out or back would change the bytes and fail this row.
        QTest::newRow("high bytes") << QByteArray("J\xF6rg") << QByteArray("\xFF") << 3
                                    << std::optional<int>();
    }
    void a_result_line_reads_back_as_written()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, version);
        QFETCH(int, centres);
        QFETCH(std::optional<int>, eliminated);
        const ResultLine line{12, 3, 2, 1910, PowerResult{4, name, version, centres, eliminated}};
        const std::optional<ResultLine> read = parseResultLine(format(line));
        // QVERIFY leaves the function when it fails, so the optional is dereferenced only if it
        // holds a line.
        QVERIFY(read);
        QVERIFY(*read == line);
    }

    void a_version_with_a_comma_still_reads_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("one comma") << QByteArray("8,3");
        QTest::newRow("a trailing comma") << QByteArray("1,");
        QTest::newRow("only commas") << QByteArray(",,");
    }
    void a_version_with_a_comma_still_reads()
    {
        // The name and version cannot be told apart, but the game, the power, the centres and the
        // elimination are read right, and the line is written again byte for byte.
        QFETCH(QByteArray, version);
        // With 8,3 as the version the line is 1,2,1,1910,5,Alpha,8,3,9, and the first five fields
        // must be found from the front, the centres and the elimination from the end. However the
        // middle is split into name and version, the comma between them puts the same bytes back.
        const ResultLine line{1, 2, 1, 1910, PowerResult{5, "Alpha", version, 9, std::nullopt}};
        const QByteArray text = format(line);
        const std::optional<ResultLine> read = parseResultLine(text);
        QVERIFY(read);
        QCOMPARE(read->round, 1);
        QCOMPARE(read->game, 2);
        QCOMPARE(read->attempt, 1);
        QCOMPARE(read->result.power, 5);
        QCOMPARE(read->result.centres, 9);
        QCOMPARE(read->result.eliminationYear, std::nullopt);
        QCOMPARE(format(*read), text);
    }

    void a_line_rokal_does_not_write_is_no_result_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("too few fields") << QByteArray("1,2,1,1910,3,Alpha,7,");
        QTest::newRow("a letter in the round") << QByteArray("x,2,1,1910,3,Alpha,1,7,");
        // A number has one spelling: 01 would be written again as 1, and the line would not come
        // back byte for byte.
        QTest::newRow("a leading zero") << QByteArray("01,2,1,1910,3,Alpha,1,7,");
        QTest::newRow("a blank in the centres") << QByteArray("1,2,1,1910,3,Alpha,1, 7,");
        // 99999999999 is past 2147483647, the largest 32-bit int, so the reader has to notice the
        // overflow.
        QTest::newRow("a number too large") << QByteArray("1,2,1,1910,3,Alpha,1,99999999999,");
        QTest::newRow("an elimination that is no number") << QByteArray("1,2,1,1910,3,Alpha,1,0,19o5");
        // A hex escape swallows each hex digit that follows. Here it ends at the p; a name with a
        // letter from a to f there would give another byte.
        QTest::newRow("a control character in the name") << QByteArray("1,2,1,1910,3,Al\x01pha,1,7,");
        QTest::newRow("a carriage return inside") << QByteArray("1,2,1,1910,3,Alpha\r,1,7,");
        QTest::newRow("a DEL in the version") << QByteArray("1,2,1,1910,3,Alpha,1\x7F,7,");
        QTest::newRow("empty") << QByteArray();
    }
    void a_line_rokal_does_not_write_is_no_result()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!parseResultLine(line));
    }

    void a_debug_line_reads_back_as_written_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("empty") << QByteArray();
        // Built byte by byte because the message starts with a zero byte, at which a QByteArray
        // made from a plain literal would end. The counter is an int, as an unsigned char would
        // wrap to 0 and never reach 256.
        QTest::newRow("every byte") << [] {
            QByteArray all;
            for (int byte = 0; byte < 256; ++byte)
                all.append(static_cast<char>(byte));
            return all;
        }();
    }
    void a_debug_line_reads_back_as_written()
    {
        QFETCH(QByteArray, message);
        // For the empty row the reader must return an empty message, not a refusal, so the
        // optional is checked before the message.
        const std::optional<DebugLine> read = parseDebugLine(format(DebugLine{message}));
        QVERIFY(read);
        QCOMPARE(read->message, message);
    }

    void a_debug_line_rokal_does_not_write_is_refused_data()
    {
        QTest::addColumn<QByteArray>("line");
        // A byte takes four characters, three digits and a blank, and the last byte has its blank
        // too. The rows below keep the length of four and break one other rule each.
        QTest::newRow("no final blank") << QByteArray("002 000 000");
        QTest::newRow("above 255") << QByteArray("256 ");
        QTest::newRow("two digits") << QByteArray("02  ");
        QTest::newRow("a letter") << QByteArray("0a2 ");
        QTest::newRow("a tab for the blank") << QByteArray("002\t");
    }
    void a_debug_line_rokal_does_not_write_is_refused()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!parseDebugLine(line));
    }

    void a_game_log_line_reads_back_as_written_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << int(GameLogLine::Event::Starting)
                               << QStringLiteral(" - Starting Round 2 Game 13 of 40 Try 3");
        QTest::newRow("end") << int(GameLogLine::Event::Ending)
                             << QStringLiteral(" - Ending Round 2 Game 13 of 40 Try 3");
    }
    void a_game_log_line_reads_back_as_written()
    {
        QFETCH(int, event);
        QFETCH(QString, text);
        // The event travels through the table as an int and is cast back here, so the enum needs
        // no meta-type of its own.
        const GameLogLine line{GameLogLine::Event(event), 2, 13, 40, 3};
        QCOMPARE(format(line), text);
        const std::optional<GameLogLine> read = parseGameLogLine(text);
        QVERIFY(read);
        QCOMPARE(format(*read), text);
        QVERIFY(!parseGameLogLine(text + QLatin1Char(' ')));
        // Tries count from 1. The change is made on a copy, as QString::replace works in place.
        QVERIFY(!parseGameLogLine(QString(text).replace(QStringLiteral("Try 3"), QStringLiteral("Try 0"))));
    }

    void a_round_log_line_reads_back_as_written_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << int(RoundLogLine::Event::Starting)
                               << QStringLiteral(" - Starting Round 2 of 5");
        QTest::newRow("end") << int(RoundLogLine::Event::Ending) << QStringLiteral(" - Ending Round 2 of 5");
    }
    void a_round_log_line_reads_back_as_written()
    {
        QFETCH(int, event);
        QFETCH(QString, text);
        const RoundLogLine line{RoundLogLine::Event(event), 2, 5};
        QCOMPARE(format(line), text);
        const std::optional<RoundLogLine> read = parseRoundLogLine(text);
        QVERIFY(read);
        QCOMPARE(format(*read), text);
        // A game's line of the round is no round line.
        QVERIFY(
            !parseRoundLogLine(QString(text).replace(QStringLiteral(" of"), QStringLiteral(" Game 1 of"))));
        QVERIFY(!parseRoundLogLine(text + QLatin1Char(' ')));
    }

    void a_tagged_game_log_line_reads_back_as_written()
    {
        const GameLogLine line{GameLogLine::Event::Starting, 12, 3, 40, 2};
        const QString tagged = taggedLogText(format(line), gameTag(12, 3));
        QCOMPARE(tagged, QStringLiteral(" - [12:3] Starting Round 12 Game 3 of 40 Try 2"));
        const std::optional<GameLogLine> read = parseGameLogLine(tagged);
        QVERIFY(read);
        // The tag stands between the dash and the text and is dropped in reading: the line read
        // from the tagged text formats like the untagged one.
        QCOMPARE(format(*read), format(line));
        // A tag must name the game of the line.
        QVERIFY(!parseGameLogLine(taggedLogText(format(line), gameTag(12, 4))));
    }

    void a_log_line_splits_at_its_first_separator()
    {
        const QByteArray line = "25 Dec 2026 16:50:03 UTC - Bot Alpha - said - this";
        const std::optional<LogLine> read = parseLogLine(line);
        QVERIFY(read);
        // The prefix stops before the first blank, dash and blank, and the text keeps that
        // separator with the later ones, so prefix and text put together are the line again.
        QCOMPARE(read->prefix, QByteArray("25 Dec 2026 16:50:03 UTC"));
        QCOMPARE(read->text, QByteArray(" - Bot Alpha - said - this"));
        QCOMPARE(format(*read), line);
        QVERIFY(!parseLogLine(QByteArray()));
    }
};

QTEST_GUILESS_MAIN(TestRecordFormats)
#include "tst_record_formats.moc"
