// DAIDE text notation, both ways, and the movement results read from ORD messages, from the bytes
// a server sends.
#include "daide/orderresults.h"
#include "daide/tokentext.h"
#include "support/daidemessages.h"

#include <QtTest>

// Qt Test runs a slot once for each row that the function of the same name ending in _data adds,
// so a new case is usually just a new row. Two of the tables hold good input with its expected
// output, the other two hold input that must yield std::nullopt.
class TestDaideText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_become_text_and_back_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("text");
        // The unit on a coast is flat here, RUS FLT STP SCS, because the text mirrors the tokens
        // given and adds no brackets of its own.
        QTest::newRow("turn with units")
            << daidetest::now(
                   0x00, 1901,
                   {0x4000, 0x4100, 0x4200, 0x5107, 0x4001, 0x4000, 0x4105, 0x4201, 0x574A, 0x4608, 0x4001})
            << QByteArray("NOW ( SPR 1901 ) ( AUS AMY BUD ) ( RUS FLT STP SCS )");
        // 0x5500 has no name, so it is written as 0x and four hex digits, which the way back must
        // read as the same token.
        QTest::newRow("centres with unowned") << daidetest::sco({{0x4102, 0x510A, 0x5533}, {0x490B, 0x5500}})
                                              << QByteArray("SCO ( FRA PAR BRE ) ( UNO 0x5500 )");
        // Quotes delimit strings, so one inside a string is doubled: O'Neil becomes 'O''Neil'.
        // Undoubled, it would end the string after the O on the way back.
        QTest::newRow("summary with strings, a quote inside one")
            << daidetest::smr(0x02, 1910, {{0, "O'Neil", "1.0", 0, 1905}})
            << QByteArray("SMR ( FAL 1910 ) ( AUS ( 'O''Neil' ) ( '1.0' ) 0 1905 )");
        // Integers are 14-bit two's complement: 0x3FFF is 16383 - 16384 = -1, and 0x2000 is 8192 -
        // 16384 = -8192, the lowest value there is.
        QTest::newRow("negative integer")
            << daidetest::dm({0x481B, 0x4000, 0x3FFF, 0x2000, 0x4001}) << QByteArray("TME ( -1 -8192 )");
        QTest::newRow("token without a name")
            << daidetest::dm({0x4C12, 0x4E02}) << QByteArray("0x4C12 0x4E02");
        // The newline is character 0x0A, carried by token 0x4B0A. Written raw it would break the
        // text over two lines, so the string is closed, the token given in hex, and a new string
        // opened for the rest.
        QTest::newRow("control character in a string")
            << daidetest::dm(daidetest::Tokens{0x481D, 0x4000} + daidetest::text("a\nb") +
                             daidetest::Tokens{0x4001})
            << QByteArray("ADM ( 'a' 0x4B0A 'b' )");
        // Not a diplomacy message, so there are no tokens to name: all its bytes, header included,
        // stand as hex in square brackets.
        QTest::newRow("initial message")
            << QByteArray::fromHex("000000040001da10") << QByteArray("[000000040001da10]");
        // The header gives a length of 3, but a token takes two bytes, so 0x40 is half a token.
        // The whole message falls back to hex, which keeps the odd byte for the way back.
        QTest::newRow("diplomacy message cut inside a token")
            << QByteArray::fromHex("02000003480e40") << QByteArray("[02000003480e40]");
    }
    void messages_become_text_and_back()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, text);
        QCOMPARE(messageText(message), text);
        // The way back must restore the exact bytes, header included. Wrapping the message in an
        // optional makes a refused text fail the comparison too.
        QCOMPARE(messageFromText(text), std::optional<QByteArray>(message));
    }

    void text_that_is_no_message_is_refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown word") << QByteArray("NOW ( XYZ 1901 )");
        // 8191 is the highest 14-bit integer. The bits of 8192 are 0x2000, which would read back
        // as -8192, so the text has to be refused rather than wrapped.
        QTest::newRow("integer out of range") << QByteArray("TME ( 8192 )");
        // The closing bracket falls inside the open string, so neither the string nor the group
        // ever ends.
        QTest::newRow("string never closed") << QByteArray("ADM ( 'open )");
    }
    void text_that_is_no_message_is_refused()
    {
        QFETCH(QByteArray, text);
        QCOMPARE(messageFromText(text), std::nullopt);
    }

    void order_results_become_move_lines_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("line");
        // The bytes as a server writes them, in the layout Parlance's judge sends after each turn.
        const auto row = [](const char *name, const char *hex, const char *line) {
            QTest::newRow(name) << QByteArray::fromHex(hex) << QByteArray(line);
        };
        // After the four header bytes, 0x22 = 34 bytes make 17 tokens: ORD, the turn group with
        // 0x076D = 1901, the order group and the result group. The line drops the outer brackets
        // of the last two but keeps those around the unit.
        row("move", "02000022481140004700076d40014000400041024200510a4001432350014001400045004001",
            "1,2,3,SPR 1901,FRA,( FRA AMY PAR ) MTO BUR,SUC");
        row("bounce", "02000022481140004700076d4001400040004103420051094001432350014001400045014001",
            "1,2,3,SPR 1901,GER,( GER AMY MUN ) MTO BUR,BNC");
        // The result group holds two tokens, 0x4501 and 0x4506. Both go into the one last column,
        // parted by a space and not a comma, so the number of columns stays the same.
        row("bounce and dislodged",
            "02000024481140004702076d40014000400041064201521240014323542340014000450145064001",
            "1,2,3,FAL 1901,TUR,( TUR FLT BLA ) MTO ARM,BNC RET");
        // Two units stand in this order. The power column comes from the first, the one given the
        // order.
        row("support cut",
            "0200002e481140004702076d40014000400041014201521c40014324400041014200542f40014323553e400140004502"
            "4001",
            "1,2,3,FAL 1901,ENG,( ENG FLT NTH ) SUP ( ENG AMY YOR ) MTO NWY,CUT");
        row("convoy path disrupted",
            "0200002a481140004700076d40014000400041014200553a40014320553143254000521440014001400045034001",
            "1,2,3,SPR 1901,ENG,( ENG AMY LON ) CTO BEL VIA ( ECH ),DSR");
        row("retreat", "02000022481140004701076d40014000400041004200510c4001434150004001400045004001",
            "1,2,3,SUM 1901,AUS,( AUS AMY VIE ) RTO BOH,SUC");
        // The coast adds a third level of brackets, so the order group ends where the depth
        // returns to zero, not at the first closing bracket.
        row("build on a coast",
            "02000026481140004704076d400140004000410542014000574a46084001400143804001400045004001",
            "1,2,3,WIN 1901,RUS,( RUS FLT ( STP SCS ) ) BLD,SUC");
        // A waive names no unit: FRA stands directly in the order group, without the inner bracket
        // that the other rows have, and must still reach the power column.
        row("waive", "02000018481140004704076d40014000410243824001400045004001",
            "1,2,3,WIN 1901,FRA,FRA WVE,SUC");
        row("hold, dislodged", "02000020481140004702076e400140004000410442005547400143224001400045064001",
            "1,2,3,FAL 1902,ITA,( ITA AMY VEN ) HLD,RET");
    }
    void order_results_become_move_lines()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, line);
        const std::optional<OrderResult> result = readOrderResult(message);
        QVERIFY(result);
        // The numbers 1, 2 and 3 differ so that swapped leading columns would show.
        QCOMPARE(moveRecordLine(1, 2, 3, *result), line);
    }

    void messages_that_are_no_order_result_are_passed_over_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a turn") << daidetest::now(0x00, 1901);
        // Turn and order are complete, but the message ends where the result group should open.
        QTest::newRow("no result") << daidetest::dm(
            {0x4811, 0x4000, 0x4700, 1901, 0x4001, 0x4000, 0x4102, 0x4382, 0x4001});
        QTest::newRow("bracket left open") << daidetest::dm(
            {0x4811, 0x4000, 0x4700, 1901, 0x4001, 0x4000, 0x4102, 0x4382, 0x4001, 0x4000, 0x4500});
        // Without the stray 0x4500 after the turn group this would be a well-formed waive; the
        // groups must follow one another directly.
        QTest::newRow("a token between the groups")
            << daidetest::dm({0x4811, 0x4000, 0x4700, 1901, 0x4001, 0x4500, 0x4000, 0x4102, 0x4382, 0x4001,
                              0x4000, 0x4500, 0x4001});
        QTest::newRow("cut inside a token") << QByteArray::fromHex("020000034811");
        // A length of zero leaves not even a first token to compare with ORD.
        QTest::newRow("header only") << QByteArray::fromHex("02000000");
    }
    void messages_that_are_no_order_result_are_passed_over()
    {
        QFETCH(QByteArray, message);
        QCOMPARE(readOrderResult(message), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDaideText)
#include "tst_daide_text.moc"
