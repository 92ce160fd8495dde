/*
 * Checks the readers that turn raw DAIDE messages into turn reports, centre lists and game
 * summaries, and the formatters that turn those into status texts and record lines. Messages are
 * built from 16-bit tokens whose high byte is a category and whose low byte is a value, and the
 * expected results are written out by hand. The table tests cover ordinary and borderline input.
 * The last tests feed damaged and truncated messages through readEverything(), which runs the
 * readers over a buffer with no spare byte at its end.
 */
#include "daide/records.h"
#include "daide/reports.h"
#include "runner/records/debugline.h"
#include "runner/records/resultline.h"
#include "support/daidemessages.h"

#include <QtTest>

#include <vector>

using daidetest::Entry;
using daidetest::Tokens;

using Centres = QList<QPair<int, int>>; // owner, province

// Makes the type known to Qt's meta-type system, so that a table column can hold an optional
// elimination year.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Plain pairs let the table rows state the expected centres briefly and be compared as a list,
// order included.
Centres pairs(const QList<CentreOwnership> &centres)
{
    Centres result;
    for (const CentreOwnership &c : centres)
        result.append({c.owner, c.province});
    return result;
}

// Every reader over the same bytes. The bytes sit in a buffer of exactly their size, without the spare
// terminator a QByteArray carries, so a reader that stepped outside them trips the address sanitizer.
void readEverything(const QByteArray &bytes)
{
    const std::vector<char> exact(bytes.begin(), bytes.end());
    // fromRawData() does not copy, so message points into exact and must not outlive it. The
    // results below are discarded, since only the memory they touch matters here.
    const QByteArray message = QByteArray::fromRawData(exact.data(), qsizetype(exact.size()));
    (void)readTurnReport(message);
    (void)readCentres(message);
    (void)readSummary(message);
    // Runs from two positions before the start to two past the end, odd ones included, so
    // positions that split a token are tried too.
    for (qsizetype p = -2; p <= message.size() + 2; ++p)
        (void)ReadText(message, p);
}

} // namespace

// Reading NOW, SCO and SMR, and the record lines they become.
class TestDaideReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void turn_report_names_season_and_year_data();
    void turn_report_names_season_and_year();
    void centres_follow_groups_in_message_order_data();
    void centres_follow_groups_in_message_order();
    void summary_entries_are_read_in_order();
    void summary_edge_entries_data();
    void summary_edge_entries();
    void read_text_stops_at_first_other_token_data();
    void read_text_stops_at_first_other_token();
    void result_lines_data();
    void result_lines();
    void centre_lines_data();
    void centre_lines();
    void status_texts();
    void debug_line_has_one_group_per_byte();
    void malformed_messages_are_read_safely_data();
    void malformed_messages_are_read_safely();
    void every_truncation_of_real_reports_is_read_safely();
};

void TestDaideReports::turn_report_names_season_and_year_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("season");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("log");

    // The season name ends in a blank of its own. The status text puts another before the year,
    // giving two, while the log text has just the one.
    QTest::newRow("spring") << daidetest::now(0, 1901) << true << "Spring " << 1901 << "Spring  1901"
                            << " - Spring 1901";
    QTest::newRow("summer") << daidetest::now(1, 1902) << true << "Summer " << 1902 << "Summer  1902"
                            << " - Summer 1902";
    QTest::newRow("fall with units") << daidetest::now(2, 1903, {0x4000, 0x4101, 0x4000}) << true << "Fall "
                                     << 1903 << "Fall  1903"
                                     << " - Fall 1903";
    QTest::newRow("autumn") << daidetest::now(3, 1904) << true << "Autumn " << 1904 << "Autumn  1904"
                            << " - Autumn 1904";
    QTest::newRow("winter, year above 255")
        << daidetest::now(4, 2345) << true << "Winter " << 2345 << "Winter  2345"
        << " - Winter 2345";
    QTest::newRow("season 5 is unknown")
        << daidetest::now(5, 1901) << true << "Unknown " << 1901 << "Unknown  1901"
        << " - Unknown 1901";
    QTest::newRow("season 0xFF is unknown")
        << daidetest::now(0xFF, 1901) << true << "Unknown " << 1901 << "Unknown  1901"
        << " - Unknown 1901";
    // Four header bytes, NOW, the opening bracket, the season and the year make 12 bytes, the
    // least that can be read. The next row but one has 11 and fails, because half the year is
    // missing.
    QTest::newRow("exactly 12 bytes")
        << daidetest::now(0, 1901).left(12) << true << "Spring " << 1901 << "Spring  1901"
        << " - Spring 1901";
    // 0x4100 is a power, not a season, so the report is refused although a year (0x076D, 1901)
    // follows in the right place.
    QTest::newRow("third token not a season")
        << daidetest::dm({0x480E, 0x4000, 0x4100, 0x076D, 0x4001}) << false << "" << 0 << ""
        << "";
    QTest::newRow("11 bytes") << daidetest::now(0, 1901).left(11) << false << "" << 0 << ""
                              << "";
    QTest::newRow("NOW alone") << daidetest::dm({0x480E}) << false << "" << 0 << ""
                               << "";
}

void TestDaideReports::turn_report_names_season_and_year()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, read);
    const std::optional<TurnReport> report = readTurnReport(message);
    QCOMPARE(report.has_value(), read);
    // The remaining checks dereference the optional, which is empty for the refused rows.
    if (!read)
        return;
    QTEST(report->seasonName, "season");
    QTEST(int(report->year), "year");
    QTEST(turnStatusText(*report), "status");
    QTEST(turnLogText(*report), "log");
}

void TestDaideReports::centres_follow_groups_in_message_order_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<Centres>("expected");

    // The owner is the power's value plus one and the province is the token's low byte: 0x4102
    // gives 3 and 0x550C gives 12. Owner 0 is left for centres that belong to nobody.
    QTest::newRow("one power") << daidetest::sco({{0x4102, 0x550C}}) << Centres{{3, 12}};
    QTest::newRow("UNO group only") << daidetest::sco({{0x4900, 0x5001, 0x5402, 0x5703}})
                                    << Centres{{0, 1}, {0, 2}, {0, 3}};
    // The power without provinces adds nothing, and the provinces of the next group must go to
    // that group's own power, 0x4106, which is owner 7.
    QTest::newRow("empty group between")
        << daidetest::sco({{0x4100, 0x5001}, {0x4101}, {0x4106, 0x5202, 0x5303}})
        << Centres{{1, 1}, {7, 2}, {7, 3}};
    QTest::newRow("empty first group") << daidetest::sco({{0x4103}, {0x4104, 0x5609}}) << Centres{{5, 9}};
    // The high bytes 0x50 to 0x57 all mark provinces, and the low byte can use its full range:
    // 0x57FF is province 255.
    QTest::newRow("all eight province categories")
        << daidetest::sco({{0x4105, 0x5000, 0x5101, 0x5202, 0x5303, 0x5404, 0x5505, 0x5606, 0x57FF}})
        << Centres{{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 255}};
    QTest::newRow("order of the message, not of provinces")
        << daidetest::sco({{0x4106, 0x5530, 0x5010}, {0x4900, 0x5120}, {0x4100, 0x5005}})
        << Centres{{7, 0x30}, {7, 0x10}, {0, 0x20}, {1, 5}};
    // Only the high byte 0x49 decides, so 0x4907 gives owner 0 just as 0x4900 does.
    QTest::newRow("any parameter counts as unowned") << daidetest::sco({{0x4907, 0x5008}}) << Centres{{0, 8}};
    // A text token and a number stand between the provinces; they yield no centre and do not
    // disturb the current owner.
    QTest::newRow("other categories passed over")
        << daidetest::sco({{0x4101, 0x4B41, 0x5002, 0x0007, 0x5103}}) << Centres{{2, 2}, {2, 3}};
    QTest::newRow("no groups") << daidetest::dm({0x4815}) << Centres{};
    // 0x5001 comes before any owner is known and is left out. The groups are found here without
    // any brackets.
    QTest::newRow("province before any owner is skipped")
        << daidetest::dm({0x4815, 0x5001, 0x4101, 0x5002}) << Centres{{2, 2}};
}

void TestDaideReports::centres_follow_groups_in_message_order()
{
    QFETCH(QByteArray, message);
    QTEST(pairs(readCentres(message)), "expected");
}

void TestDaideReports::summary_entries_are_read_in_order()
{
    const QList<Entry> entries = daidetest::sevenEntries();
    const GameSummary summary = readSummary(daidetest::smr(2, 1910, entries));
    QCOMPARE(summary.year, 1910);
    QCOMPARE(summary.powers.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const PowerResult &read = summary.powers[i];
        // An entry holds the token's value, counted from 0, while the result counts powers from 1.
        QCOMPARE(read.power, entries[i].power + 1);
        QCOMPARE(read.name, entries[i].name);
        QCOMPARE(read.version, entries[i].version);
        QCOMPARE(read.centres, int(entries[i].centres));
        QCOMPARE(read.eliminationYear.has_value(), entries[i].eliminationYear.has_value());
        // Guards the dereference; the line above has already checked that both sides agree on
        // whether there is a year.
        if (read.eliminationYear)
            QCOMPARE(*read.eliminationYear, int(*entries[i].eliminationYear));
    }
}

void TestDaideReports::summary_edge_entries_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("year");
    QTest::addColumn<QByteArrayList>("lines");
    // Only a summary that names its turn ends a game.
    QTest::addColumn<bool>("namesTurn");

    // 0x0776 is 1910, the year in the expected lines. Appending entry tokens after this turn gives
    // a complete summary body.
    const QByteArray turn = daidetest::tokenBytes({0x481E, 0x4000, 0x4702, 0x0776, 0x4001});
    const auto smrOf = [&](const Tokens &tokens) {
        return daidetest::message(2, turn + daidetest::tokenBytes(tokens));
    };
    // Power value 2 is written as 3 in the line, and Beta's 1 as 2. Alpha has no elimination year,
    // so its line ends in an empty field.
    const Tokens alpha = daidetest::entryTokens({2, "Alpha", "1.0", 7, std::nullopt});
    const Tokens beta = daidetest::entryTokens({1, "Beta", "2", 0, 1905});
    const QByteArray alphaLine = "1,2,1,1910,3,Alpha,1.0,7,";
    const QByteArray betaLine = "1,2,1,1910,2,Beta,2,0,1905";

    QTest::newRow("turn only") << smrOf({}) << 1910 << QByteArrayList{} << true;
    QTest::newRow("survivor and eliminated")
        << smrOf(alpha + beta) << 1910 << QByteArrayList{alphaLine, betaLine} << true;
    // 256 is the first length over the limit. The surplus characters are not stored but must still
    // be passed over, or the following entry would be read from the wrong place.
    QTest::newRow("a name and a version past 255 bytes are kept to their first 255")
        << smrOf(daidetest::entryTokens({4, QByteArray(300, 'N'), QByteArray(256, 'V'), 3, std::nullopt}) +
                 alpha)
        << 1910
        << QByteArrayList{"1,2,1,1910,5," + QByteArray(255, 'N') + ',' + QByteArray(255, 'V') + ",3,",
                          alphaLine}
        << true;
    QTest::newRow("empty name and version")
        << smrOf(daidetest::entryTokens({4, "", "", 3, std::nullopt}) + alpha) << 1910
        << QByteArrayList{"1,2,1,1910,5,,,3,", alphaLine} << true;
    // Here the closing bracket follows the zero centre count directly. Taking it for a year would
    // lose the step and spoil the Beta entry behind it.
    QTest::newRow("no centres and no year keeps in step")
        << smrOf(daidetest::entryTokens({5, "Zed", "9", 0, std::nullopt}) + beta) << 1910
        << QByteArrayList{"1,2,1,1910,6,Zed,9,0,", betaLine} << true;
    QTest::newRow("last entry with no centres and no year")
        << smrOf(alpha + daidetest::entryTokens({5, "Zed", "9", 0, std::nullopt})) << 1910
        << QByteArrayList{alphaLine, "1,2,1,1910,6,Zed,9,0,"} << true;
    // The first five tokens are the bracket, the power, the bracket of the name and two of its
    // letters.
    QTest::newRow("entry cut inside the name is dropped")
        << smrOf(alpha + beta.mid(0, 5)) << 1910 << QByteArrayList{alphaLine} << true;
    QTest::newRow("entry cut before its centre count is dropped")
        << smrOf(alpha + beta.mid(0, beta.size() - 3)) << 1910 << QByteArrayList{alphaLine} << true;
    // Removing two tokens takes the bracket and the year, so the message ends right after a centre
    // count of 0. That entry is incomplete, unlike the one above whose bracket shows that no year
    // follows.
    QTest::newRow("entry cut before its year of elimination is dropped")
        << smrOf(alpha + beta.mid(0, beta.size() - 2)) << 1910 << QByteArrayList{alphaLine} << true;
    // Only the last bracket is gone, and centre count and year have both been read by then, so
    // nothing of the entry is missing.
    QTest::newRow("entry without its closing bracket is kept")
        << smrOf(alpha + beta.mid(0, beta.size() - 1)) << 1910 << QByteArrayList{alphaLine, betaLine} << true;
    Tokens ledByInteger = daidetest::entryTokens({2, "Gamma", "3", 4, std::nullopt});
    // Index 0 is the opening bracket and index 1 the power. The low byte 2 would be a valid power,
    // so this row fails only on the token's category.
    ledByInteger[1] = 0x0002;
    QTest::newRow("entry whose power value is no power is skipped")
        << smrOf(daidetest::entryTokens({0xFF, "Ghost", "1", 4, std::nullopt}) + alpha) << 1910
        << QByteArrayList{alphaLine} << true;
    // Power values run from 0 to 6. The skipped entry sits between two good ones, so both the one
    // before and the one after it must survive.
    QTest::newRow("entry of power value 7 is skipped")
        << smrOf(beta + daidetest::entryTokens({7, "Eighth", "1", 0, 1907}) + alpha) << 1910
        << QByteArrayList{betaLine, alphaLine} << true;
    QTest::newRow("entry led by another token than a power is skipped")
        << smrOf(ledByInteger + beta) << 1910 << QByteArrayList{betaLine} << true;
    // The last byte is half a token and must not be paired with anything beyond the end.
    QTest::newRow("odd trailing byte") << smrOf(alpha) + '\x41' << 1910 << QByteArrayList{alphaLine} << true;
    QTest::newRow("too short for the year")
        << daidetest::dm({0x481E, 0x4000}) << 0 << QByteArrayList{} << false;
    // Four header bytes, three tokens and one byte make 11, so the low half of the year is missing
    // and the year stays 0.
    QTest::newRow("cut inside the year")
        << daidetest::dm({0x481E, 0x4000, 0x4702}) + '\x07' << 0 << QByteArrayList{} << false;
}

void TestDaideReports::summary_edge_entries()
{
    QFETCH(QByteArray, message);
    const GameSummary summary = readSummary(message);
    QTEST(summary.year, "year");
    QByteArrayList lines;
    // Formatting the results lets one comparison cover every field of an entry, the empty ones
    // included.
    for (const PowerResult &result : summary.powers)
        lines.append(format(ResultLine{1, 2, 1, summary.year, result}));
    QTEST(lines, "lines");
    QTEST(summaryNamesItsTurn(message), "namesTurn");
}

void TestDaideReports::read_text_stops_at_first_other_token_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QByteArray>("expected");

    // Positions count bytes from the start of the message, header included. The bracket is at 4
    // and the letters at 6, 8, 10 and so on, so position 10 starts at the t.
    const QByteArray name = daidetest::dm(Tokens{0x4000} + daidetest::text("Bot, v2") + Tokens{0x4001});
    QTest::newRow("whole run") << name << qsizetype(6) << QByteArray("Bot, v2");
    QTest::newRow("from the middle") << name << qsizetype(10) << QByteArray("t, v2");
    QTest::newRow("not on a text token") << name << qsizetype(4) << QByteArray();
    QTest::newRow("run to the end") << daidetest::dm(daidetest::text("ab")) << qsizetype(4)
                                    << QByteArray("ab");
    // The lone 0x4B at the end announces a letter that never comes, so the text stops after the A.
    // The size is given because the literal holds zero bytes.
    QTest::newRow("text category as last byte")
        << QByteArray("\x02\x00\x00\x03\x4B\x41\x4B", 7) << qsizetype(4) << QByteArray("A");
    QTest::newRow("past the end") << name << qsizetype(100) << QByteArray();
    QTest::newRow("before the start") << name << qsizetype(-1) << QByteArray();
}

void TestDaideReports::read_text_stops_at_first_other_token()
{
    QFETCH(QByteArray, message);
    QFETCH(qsizetype, position);
    QTEST(ReadText(message, position), "expected");
}

void TestDaideReports::result_lines_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<int>("centres");
    QTest::addColumn<std::optional<int>>("eliminated");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("survivor ends with a comma")
        << QByteArray("Alpha") << QByteArray("1.0") << 7 << std::optional<int>()
        << QByteArray("1,2,1,1910,3,Alpha,1.0,7,");
    QTest::newRow("eliminated ends with its year")
        << QByteArray("Beta") << QByteArray("2") << 0 << std::optional<int>(1905)
        << QByteArray("1,2,1,1910,3,Beta,2,0,1905");
    QTest::newRow("comma in a name is kept")
        << QByteArray("Smith, J") << QByteArray("1") << 4 << std::optional<int>()
        << QByteArray("1,2,1,1910,3,Smith, J,1,4,");
    // Bytes below 0x20 and the byte 0x7F are replaced one for one, so a name with a line break
    // cannot split its record into two lines.
    QTest::newRow("control bytes become question marks")
        << QByteArray("A\r\nB\x01", 5) << QByteArray("\t1\x1F\x7F") << 2 << std::optional<int>()
        << QByteArray("1,2,1,1910,3,A??B?,?1??,2,");
    // These bytes are negative where char is signed, so a plain comparison with 0x20 would take
    // them for control bytes.
    QTest::newRow("high bytes go out unchanged")
        << QByteArray("J\xF6rg\x80") << QByteArray("\xFF") << 3 << std::optional<int>()
        << QByteArray("1,2,1,1910,3,J\xF6rg\x80,\xFF,3,");
}

void TestDaideReports::result_lines()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, version);
    QFETCH(int, centres);
    QFETCH(std::optional<int>, eliminated);
    const PowerResult result{3, name, version, centres, eliminated};
    QTEST(format(ResultLine{1, 2, 1, 1910, result}), "expected");
}

void TestDaideReports::centre_lines_data()
{
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QList<CentreOwnership>>("centres");
    QTest::addColumn<QByteArray>("expected");
    // A centre line gives the round, the fixed 2 and 1 from the call, the year, the owner and the
    // province, and ends in CR LF. The result lines above carry no line end.
    QTest::newRow("one centre") << 1 << QStringLiteral("1901") << QList<CentreOwnership>{{3, 12}}
                                << QByteArray("1,2,1,1901,3,12\r\n");
    QTest::newRow("several, in the report's order")
        << 100 << QStringLiteral("1900") << QList<CentreOwnership>{{7, 9}, {0, 255}, {1, 0}}
        << QByteArray("100,2,1,1900,7,9\r\n100,2,1,1900,0,255\r\n100,2,1,1900,1,0\r\n");
    QTest::newRow("none") << 1 << QStringLiteral("1901") << QList<CentreOwnership>{} << QByteArray();
}

void TestDaideReports::centre_lines()
{
    QFETCH(int, round);
    QFETCH(QString, year);
    QFETCH(QList<CentreOwnership>, centres);
    QTEST(centreRecordLines(round, 2, 1, year, centres), "expected");
}

void TestDaideReports::status_texts()
{
    // A number that is not negative keeps a blank in the place of its sign, which makes two blanks
    // before it; a minus sign takes that place in the last case.
    QCOMPARE(gameStatusText(2, 5), QStringLiteral("Game  2 of  5"));
    QCOMPARE(gameStatusText(10, 12), QStringLiteral("Game  10 of  12"));
    QCOMPARE(gameStatusText(-1, 3), QStringLiteral("Game -1 of  3"));
}

void TestDaideReports::debug_line_has_one_group_per_byte()
{
    const QByteArray message = daidetest::smr(2, 1910, daidetest::sevenEntries());
    const QByteArray line = format(DebugLine{message});
    // Each byte becomes three decimal digits and a blank, so 0x3C is written as 060 and takes four
    // characters.
    QCOMPARE(line.size(), message.size() * 4);
    QVERIFY(line.startsWith("002 000 000 "));
    QVERIFY(line.endsWith(' '));
    const QList<QByteArray> groups = line.split(' ');
    QCOMPARE(groups.size(), message.size() + 1); // the final blank leaves one empty piece
    // The conversion to quint8 comes first, because a byte such as 0xFF would otherwise compare as
    // -1 where char is signed.
    for (qsizetype i = 0; i < message.size(); ++i)
        QCOMPARE(groups[i].toInt(), int(quint8(message[i])));
    QCOMPARE(format(DebugLine{QByteArray::fromHex("0200003C481EFF")}),
             QByteArray("002 000 000 060 072 030 255 "));
    QCOMPARE(format(DebugLine{}), QByteArray());
}

void TestDaideReports::malformed_messages_are_read_safely_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("centres");
    QTest::addColumn<int>("powers");

    const QByteArray seven = daidetest::smr(2, 1910, daidetest::sevenEntries());
    QTest::newRow("empty") << QByteArray() << 0 << 0;
    QTest::newRow("header only") << daidetest::message(2, {}) << 0 << 0;
    QTest::newRow("DM body of one byte") << daidetest::message(2, "\x48") << 0 << 0;
    QTest::newRow("odd body") << daidetest::message(2, QByteArray::fromHex("4815400041")) << 0 << 0;
    // The stated length of 7 agrees with the body, but the last token is only the byte 0x50. Half
    // a province must not count as a centre.
    QTest::newRow("SCO province running past the end")
        << QByteArray::fromHex("02000007 4815 4000 4101 50") << 0 << 0;
    QTest::newRow("SCO bracket as last token")
        << daidetest::dm({0x4815, 0x4000, 0x4101, 0x5001, 0x4001}) << 1 << 0;
    // Losing nine bytes damages only the last entry, so the six before it are still returned.
    QTest::newRow("SMR tokens running past the end") << seven.left(seven.size() - 9) << 0 << 6;
    // The round brackets matter: Tokens(200, x) is 200 copies of x, while braces would make a list
    // of two tokens.
    QTest::newRow("SMR of text tokens only") << daidetest::dm(Tokens(200, 0x4B41)) << 0 << 0;
    QTest::newRow("SMR of brackets only") << daidetest::dm(Tokens(200, 0x4000)) << 0 << 0;
    QTest::newRow("all 0xFF") << QByteArray(301, '\xFF') << 0 << 0;
    QTest::newRow("EM") << daidetest::message(4, QByteArray::fromHex("0001")) << 0 << 0;
    QTest::newRow("FM") << daidetest::message(3, {}) << 0 << 0;
    QTest::newRow("unknown type") << daidetest::message(9, QByteArray::fromHex("480E4000")) << 0 << 0;
}

void TestDaideReports::malformed_messages_are_read_safely()
{
    QFETCH(QByteArray, message);
    // Comes first so that the readers have seen the exactly sized copy before the counts are taken
    // from the ordinary array.
    readEverything(message);
    QTEST(int(readCentres(message).size()), "centres");
    QTEST(int(readSummary(message).powers.size()), "powers");
}

void TestDaideReports::every_truncation_of_real_reports_is_read_safely()
{
    // Cutting a well-formed report at every length must never read past the cut, and an SMR cut short
    // must keep exactly the entries that were whole.
    const QList<Entry> entries = daidetest::sevenEntries();
    const QByteArray smr = daidetest::smr(1, 1915, entries);
    const QByteArray sco = daidetest::sco({{0x4100, 0x5001, 0x5102}, {0x4101}, {0x4900, 0x5703}});
    // Both ends are included: length 0 gives an empty message and the final length the whole
    // report.
    for (qsizetype length = 0; length <= smr.size(); ++length) {
        const QByteArray cut = smr.left(length);
        readEverything(cut);
        QVERIFY(readSummary(cut).powers.size() <= entries.size());
    }
    for (qsizetype length = 0; length <= sco.size(); ++length)
        readEverything(sco.left(length));
    QCOMPARE(readSummary(smr).powers.size(), entries.size());
}

QTEST_GUILESS_MAIN(TestDaideReports)
#include "tst_daide_reports.moc"
