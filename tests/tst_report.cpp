/*
 * Renders reports from made-up contents and from small record files, and looks for exact pieces of
 * HTML and table lines in the result. The tests of the page itself share one fixture,
 * hostileContents, which builds its games with drawOfTwo and is made afresh for each test. The
 * later tests start one step earlier, from raw record bytes: centresFromRecord is tried alone,
 * then writeFolderTables on a temporary folder. Expected numbers follow from the fixtures, so a
 * change to a fixture needs the expected text changed with it.
 */
#include "runner/records/foldertables.h"
#include "runner/records/reportcharts.h"
#include "runner/records/reportcontents.h"
#include "runner/records/reporthtml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A name that would be markup, an attribute's end, an entity and a placeholder if it were not escaped.
const QByteArray kHostile = "<img src=x onerror=alert(1)>\"'&amp;%1";

// Powers 1 and 2 hold 17 centres each, the 34 of the board, and the other five went out in 1902,
// so the game of 1903 is a draw of two. The second entrant's version holds %2, which a chain of
// QString::arg calls would fill in if the name were inserted first.
GameSummary drawOfTwo(const QByteArray &first, const QByteArray &second)
{
    GameSummary summary;
    summary.year = 1903;
    summary.powers = {PowerResult{1, first, "1.0", 17, {}}, PowerResult{2, second, "2%2", 17, {}}};
    for (int power = 3; power <= 7; ++power)
        summary.powers.append(PowerResult{power, "Filler", "1", 0, 1902});
    return summary;
}

ReportContents hostileContents()
{
    ReportContents contents;
    contents.tournament = QStringLiteral("Night <b>%1</b>");
    Statistics statistics;
    const GameSummary game = drawOfTwo(kHostile, "Plain");
    // Added twice, so each of the two leading entrants has two equal results of 0.5. Means,
    // intervals and the record by power can then be worked out by hand.
    statistics.addGame(game);
    statistics.addGame(game);
    contents.table = statistics.table(ScoringSystem::DrawSize);
    PowerCounts start{};
    start.fill(3);
    PowerCounts end{};
    end.at(0) = 17;
    end.at(1) = 17;
    // The first game has centres for 1900, 1901 and 1903 and so gets a chart. The second has none
    // and is on its second try, which its heading must show.
    contents.games = {ReportGame{1, 1, 1, game, {{1900, start}, {1901, start}, {1903, end}}},
                      ReportGame{1, 2, 2, game, {}}};
    contents.problems = {
        QStringLiteral("25 Dec 2026 - Round 1 Game 2 Try 1: seat 1 (bot \"<script>x</script>\") exited")};
    // A bot behind a relay that failed both ways, and one that played without a relay.
    BotRow relayed;
    relayed.bot = QString::fromUtf8(kHostile);
    relayed.seats = 9;
    relayed.relayedSeats = 9;
    relayed.exits = 2;
    relayed.orderTimeOuts = 3;
    // Seats behind a relay are left unset here, and the report must then leave the cell for order
    // time-outs empty instead of showing a zero.
    BotRow direct;
    direct.bot = QStringLiteral("Direct");
    direct.seats = 5;
    direct.exits = 1;
    contents.bots.rows = {relayed, direct};
    return contents;
}

// A file that cannot be opened reads as empty, so a table that was not written fails the search
// for its text.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // In a helper, a failed QVERIFY marks the test as failed but returns only from the helper; the
    // calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outside_text_is_escaped_everywhere();
    void report_needs_nothing_from_outside();
    void report_draws_what_the_tables_hold();
    void bots_failures_are_listed_per_bot();
    void centres_by_year_from_the_record_data();
    void centres_by_year_from_the_record();
    void folder_tables_are_written_from_the_records();
    void folder_without_results_is_refused();
};

void TestReport::outside_text_is_escaped_everywhere()
{
    const QString html = QString::fromUtf8(reportHtml(hostileContents()));
    QVERIFY(!html.contains(QStringLiteral("<img")));
    QVERIFY(!html.contains(QStringLiteral("<script")));
    QVERIFY(!html.contains(QStringLiteral("<b>%1")));
    // The name already contains &amp; and its ampersand is escaped once more to &amp;amp; so that
    // the browser shows the name letter for letter. The %1 must come through unfilled.
    QVERIFY(html.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;amp;%1 1.0")));
    QVERIFY(html.contains(QStringLiteral("<h1>Night &lt;b&gt;%1&lt;/b&gt;</h1>")));
    QVERIFY(html.contains(QStringLiteral("bot &quot;&lt;script&gt;x&lt;/script&gt;&quot;")));
    // A % in a name takes no argument meant for the text after it.
    QVERIFY(html.contains(QStringLiteral("Plain 2%2")));
    QVERIFY(html.contains(
        QStringLiteral("AUS &lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;amp;%1 1.0: 17</li>")));
    QVERIFY(html.contains(QStringLiteral("2 games with a summary")));

    // Control characters turn into question marks: the line feed and the escape byte give one
    // each.
    QCOMPARE(htmlText(QByteArray("a\nb\x1b")), QStringLiteral("a?b?"));
}

void TestReport::report_needs_nothing_from_outside()
{
    const QString html = QString::fromUtf8(reportHtml(hostileContents()));
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // The policy forbids loading anything and allows inline styles alone, which the page needs for
    // its own look.
    QVERIFY(html.contains(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                                         "'none'; style-src 'unsafe-inline'\">")));
    // The quote in src=" matters: the escaped hostile name still contains src=x as harmless text.
    // The search for http: also rules out a namespace address on the charts, which SVG inside HTML
    // does not need.
    for (const char *outside :
         {"<script", "<link", "<iframe", "src=\"", "href=", "url(", "@import", "http:", "https:"})
        QVERIFY2(!html.contains(QLatin1String(outside), Qt::CaseInsensitive), outside);
    QVERIFY(html.contains(QStringLiteral("@media print")));
    QVERIFY(html.contains(QStringLiteral("name=\"viewport\"")));
}

void TestReport::report_draws_what_the_tables_hold()
{
    const ReportContents contents = hostileContents();
    const QString html = QString::fromUtf8(reportHtml(contents));
    QCOMPARE(html.count(QStringLiteral("<tr class=\"entrant\">")), contents.table.entrants.size());
    QCOMPARE(html.count(QStringLiteral("<svg class=\"bar\"")), contents.table.entrants.size());
    // The game with centres by year has a chart of seven lines; the other says why it has none.
    QCOMPARE(html.count(QStringLiteral("<svg class=\"centres\"")), 1);
    // Seven lines in the whole page, so the bars of the standings must not be drawn with polyline.
    QCOMPARE(html.count(QStringLiteral("<polyline ")), 7);
    QCOMPARE(html.count(QStringLiteral("Centres by year not kept for this game.")), 1);
    QVERIFY(html.contains(QStringLiteral("Round 1 Game 2 Try 2, ended 1903")));
    // Both entrants drew twice: equal means, bootstrap intervals of no width, an even likelihood.
    QVERIFY(html.contains(QStringLiteral("0.500 to 0.500")));
    QCOMPARE(html.count(QStringLiteral("<td style=\"background:rgb(255,255,255)\">0.500</td>")), 2);
    // The record by power: the hostile entrant played Austria twice, for 0.5 each.
    QVERIFY(html.contains(QStringLiteral("0.500 (2)")));
    QVERIFY(html.contains(QStringLiteral("aria-label=\"mean 0.500, 95 % from 0.500 to 0.500\"")));
}

void TestReport::bots_failures_are_listed_per_bot()
{
    const QString html = QString::fromUtf8(reportHtml(hostileContents()));
    const qsizetype section = html.indexOf(QStringLiteral("<section id=\"bots\">"));
    QVERIFY(section > 0);
    // The second argument of mid is a length, hence the subtraction. Without the cut, a match
    // elsewhere in the page could pass for one in this section.
    const QString bots = html.mid(section, html.indexOf(QStringLiteral("</section>"), section) - section);
    // Seats, tries ended by exiting, tries timed out waiting for its orders; the last is not known
    // without a relay.
    QVERIFY2(bots.contains(
                 QStringLiteral("<td class=\"name\">&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;amp;%1"
                                "</td><td>9</td><td>2</td><td>3</td></tr>")),
             qPrintable(bots));
    QVERIFY2(
        bots.contains(QStringLiteral("<td class=\"name\">Direct</td><td>5</td><td>1</td><td></td></tr>")),
        qPrintable(bots));
    // It stands before the problems, which name the same tries.
    QVERIFY(section < html.indexOf(QStringLiteral("<section id=\"problems\">")));
}

void TestReport::centres_by_year_from_the_record_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QList<int>>(
        "expected"); // per try in key order: year, Austria's and England's centres...

    // A line holds round, game, try, year, owner and centre. In 1901 power 1 owns both 10 and 11,
    // which gives 2 and 0.
    QTest::newRow("one report a year")
        << QByteArray("1,1,1,1900,1,10\r\n1,1,1,1900,2,11\r\n1,1,1,1901,1,10\r\n"
                      "1,1,1,1901,1,11\r\n")
        << QList<int>{1900, 1, 1, 1901, 2, 0};
    // Only the second report counts, giving 0 and 2; adding both up would give 1 and 3.
    QTest::newRow("a later report of a year replaces the earlier")
        << QByteArray("1,1,1,1901,1,10\r\n1,1,1,1901,2,11\r\n1,1,1,1901,2,10\r\n1,1,1,1901,2,11\r\n")
        << QList<int>{1901, 0, 2};
    // Try 2 stands first in the record but comes out second, as the result is sorted by key. Its
    // centre 10 has owner 0 and adds to no power, and the cut-off line makes no entry for a year
    // 19.
    QTest::newRow("tries apart, unowned and short lines count for nobody")
        << QByteArray("1,1,2,1900,0,10\r\n1,1,1,1900,2,11\r\n1,1,1,19\r\n1,1,2,1900,1,12\r\n")
        << QList<int>{1900, 0, 1, 1900, 1, 0};
}

void TestReport::centres_by_year_from_the_record()
{
    QFETCH(QByteArray, record);
    QFETCH(QList<int>, expected);
    QList<int> found;
    for (const auto &[key, history] : centresFromRecord(record)) {
        for (const YearCentres &year : history)
            found << year.year << year.centres.at(0) << year.centres.at(1);
    }
    QCOMPARE(found, expected);
}

void TestReport::folder_tables_are_written_from_the_records()
{
    QTemporaryDir dir;
    // Alpha wins the first game with 18 centres and shares the second at 17 each. That is 35
    // centres in two games and a score of 1 + 0.5 = 1.500.
    writeFile(dir.filePath(QStringLiteral("results.txt")),
              "1,1,1,1901,1,Alpha,1.0,18,\r\n1,1,1,1901,2,Bravo,1.0,16,\r\n"
              "1,2,1,1901,1,Bravo,1.0,17,\r\n1,2,1,1901,2,Alpha,1.0,17,\r\n");
    writeFile(dir.filePath(QStringLiteral("centers.txt")), "1,2,1,1900,1,10\r\n1,2,1,1901,2,10\r\n");
    writeFile(dir.filePath(QStringLiteral("problems.txt")), "one line\r\n");
    QString error;
    QVERIFY2(writeFolderTables(dir.path(), &error), qPrintable(error));
    QVERIFY(readFile(dir.filePath(QStringLiteral("standings.txt")))
                .contains("1,Alpha,1.0,2,1,1,2,0,35,1.500\r\n"));
    // The averages of the same two games: 35 / 2 = 17.500 centres and 1.5 / 2 = 0.750 points.
    QVERIFY(readFile(dir.filePath(QStringLiteral("stats.csv")))
                .contains("\r\n1,Alpha,1.0,2,50.0,100.0,100.0,17.500,0.750,"));
    const QByteArray html = readFile(dir.filePath(QStringLiteral("report.html")));
    // With no name in the records given here, the folder's own name becomes the title.
    QVERIFY(html.contains("<h1>" + QDir(dir.path()).dirName().toUtf8() + "</h1>"));
    // Only the second game's centres were kept.
    QCOMPARE(html.count("<svg class=\"centres\""), 1);
    QVERIFY(html.contains("<li>one line</li>"));
}

void TestReport::folder_without_results_is_refused()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!writeFolderTables(dir.path(), &error));
    QVERIFY(error.contains(QStringLiteral("results.txt")));
    // The refusal must leave no half-made table behind in the folder.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
