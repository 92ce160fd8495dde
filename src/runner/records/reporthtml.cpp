/*
 * Turns a ReportContents into one HTML page. writeReportHtml fixes the order of the sections and
 * hands each piece of text to a ReportOut callback, which gathers the pieces in memory for
 * reportHtml or appends them to a file for writeReport. The tables are built as whole strings by
 * functions that return them, while the games and the problems go out item by item through the
 * callback. Each section closes the tags it opens, so the pieces form a valid page only when sent
 * in this order and to the end.
 */
#include "runner/records/reporthtml.h"

#include "model/streamedfile.h"
#include "runner/records/reportcharts.h"
#include "runner/records/reportstyle.h"
#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"

#include <QDir>

#include <algorithm>
#include <functional>

namespace {

// Nothing may be fetched, and no script runs: the report is text, style and inline SVG.
constexpr char kPolicy[] = "default-src 'none'; style-src 'unsafe-inline'";

// Neither argument is escaped, because a cell may carry SVG markup; callers pass outside text
// through htmlText first. Both texts go into one arg() call, so a "%2" inside the first is not
// taken for a placeholder.
QString cell(const QString &text, const QString &attributes = QString())
{
    return QStringLiteral("<td%1>%2</td>")
        .arg(attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes, text);
}

// Meant for formatted numbers, which need no escaping. An empty array gives an empty cell, as
// botFailures uses for a count that is not known.
QString numberCell(const QByteArray &text)
{
    return cell(QString::fromLatin1(text));
}

QString entrantLabel(const EntrantStatistics &entrant)
{
    return htmlText(entrantName(entrant.bot, entrant.name) + ' ' + entrant.version);
}

// The first leftAligned columns get the "name" class, which the style sheet aligns left; the rest
// keep the right alignment of numbers. Titles go in unescaped, so they have to be fixed text or
// numbers.
QString header(const QStringList &titles, int leftAligned)
{
    QString row = QStringLiteral("<tr>");
    for (qsizetype i = 0; i < titles.size(); ++i)
        row += (i < leftAligned ? QStringLiteral("<th class=\"name\">") : QStringLiteral("<th>")) +
               titles.at(i) + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>");
}

QString heading(const ReportContents &contents)
{
    // The same system is named here and in the standings, as both take it from the table and not
    // from a constant.
    const QString system = QString::fromLatin1(scoringName(contents.table.system));
    return QStringLiteral(
               "<header><h1>%1</h1><p class=\"note\">%2 games with a summary. The intervals, the likelihood "
               "of superiority and the record by power measure the %3 score per game; an interval is a "
               "percentile bootstrap of %4 resamples below %5 games and the normal approximation from "
               "%5.</p></header>")
        // One pass: a % in the name must not take a later argument.
        .arg(htmlText(contents.tournament), QString::number(contents.games.size()), system,
             QString::number(kResamples), QString::number(kNormalFromGames));
}

QString standings(const StatisticsTable &table)
{
    QList<MeanInterval> intervals;
    for (const EntrantStatistics &entrant : table.entrants)
        intervals.append(entrant.interval);
    // One axis is worked out from all the intervals before any row is drawn, so that the bars of
    // different entrants can be compared by eye.
    const BarAxis axis = barAxis(intervals);
    const QString system = QString::fromLatin1(scoringName(table.system));
    QStringList titles = {QStringLiteral("Entrant"),       QStringLiteral("Rank"),
                          QStringLiteral("Games"),         system,
                          QStringLiteral("95 % interval"), QStringLiteral("Mean and interval"),
                          QStringLiteral("Solo %"),        QStringLiteral("Leader %"),
                          QStringLiteral("Survivor %"),    QStringLiteral("Centres")};
    // The table's own system already has the fourth column, so it is left out here. The loop that
    // fills the rows below must skip the same system and keep the same order, or the scores land
    // under the wrong headings.
    for (int s = 0; s < kScoringSystems; ++s) {
        if (static_cast<ScoringSystem>(s) != table.system)
            titles << QString::fromLatin1(scoringName(static_cast<ScoringSystem>(s)));
    }
    QString html =
        QStringLiteral("<section id=\"standings\"><h2>Standings</h2><p class=\"note\">Means per game; "
                       "the bar spans the 95 % interval of the %1 mean, the dot marks the mean.</p>"
                       "<div class=\"scroll\"><table>")
            .arg(system) +
        header(titles, 1);
    for (const EntrantStatistics &entrant : table.entrants) {
        const MeanInterval &interval = entrant.interval;
        html += QStringLiteral("<tr class=\"entrant\">") +
                cell(entrantLabel(entrant), QStringLiteral("class=\"name\"")) +
                numberCell(QByteArray::number(entrant.rank)) + numberCell(QByteArray::number(entrant.games)) +
                numberCell(scoreText(interval.mean));
        // Where no interval could be worked out, low and high are not printed. The mean still has
        // its own column, and intervalBar draws its dot alone.
        html += interval.method == IntervalMethod::None
                    ? cell(QStringLiteral("too few games"), QStringLiteral("class=\"none\""))
                    : cell(QString::fromLatin1(scoreText(interval.low) + " to " + scoreText(interval.high)));
        html += cell(intervalBar(interval, axis)) + numberCell(percentText(entrant.soloShare)) +
                numberCell(percentText(entrant.leaderShare)) +
                numberCell(percentText(entrant.survivorShare)) + numberCell(scoreText(entrant.meanCentres));
        for (int s = 0; s < kScoringSystems; ++s) {
            if (static_cast<ScoringSystem>(s) != table.system)
                html += numberCell(scoreText(entrant.meanScore.at(static_cast<size_t>(s))));
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></div></section>");
}

QString superiority(const StatisticsTable &table)
{
    QStringList titles = {QStringLiteral("Row over column")};
    // Columns carry only numbers to keep the grid narrow. They count from 1, as do the numbers in
    // front of the row labels, so column 3 is the entrant whose row starts with "3.".
    for (qsizetype b = 0; b < table.entrants.size(); ++b)
        titles << QString::number(b + 1);
    QString html =
        QStringLiteral("<section id=\"superiority\"><h2>Likelihood of superiority</h2><p class=\"note\">The "
                       "chance that the row's entrant's true mean exceeds the column's, each mean taken as "
                       "normal around its estimate and independent of the other.</p><div "
                       "class=\"scroll\"><table class=\"square\">") +
        header(titles, 1);
    for (qsizetype a = 0; a < table.entrants.size(); ++a) {
        html += QStringLiteral("<tr>") +
                cell(QString::number(a + 1) + QStringLiteral(". ") + entrantLabel(table.entrants.at(a)),
                     QStringLiteral("class=\"name\""));
        // Row a and column b index the superiority grid in the order of table.entrants, so the
        // grid needs a row and a column for each entrant.
        for (qsizetype b = 0; b < table.entrants.size(); ++b) {
            const std::optional<double> likelihood = table.superiority.at(a).at(b);
            // This tests whether there is a value, not whether it is zero: a likelihood of 0 is
            // still printed and coloured, and only a missing one leaves the cell empty.
            html += likelihood
                        ? cell(QString::fromLatin1(scoreText(*likelihood)),
                               QStringLiteral("style=\"background:%1\"").arg(superiorityColour(*likelihood)))
                        : cell(QString(), QStringLiteral("class=\"none\""));
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></div></section>");
}

QString powers(const StatisticsTable &table)
{
    QList<EntrantStatistics> rows = table.entrants;
    // The field goes in as the last row, so its means also count towards the colour range found
    // below.
    rows.append(table.field);
    double low = 0;
    double high = 0;
    bool any = false;
    for (const EntrantStatistics &row : rows) {
        for (size_t p = 0; p < kPowers; ++p) {
            // A power that was never played must not stretch the colour range. With means of 12
            // and 40 and one unplayed power, the range stays 12 to 40 even if the unplayed mean is
            // stored as 0.
            if (row.powers.games.at(p) == 0)
                continue;
            // The first played cell sets both ends, because the starting zeros are no real means;
            // later cells only widen the range.
            low = any ? std::min(low, row.powers.mean.at(p)) : row.powers.mean.at(p);
            high = any ? std::max(high, row.powers.mean.at(p)) : row.powers.mean.at(p);
            any = true;
        }
    }
    QStringList titles = {QStringLiteral("Entrant")};
    // Powers count from 1 and the arrays from 0, so the column of power 1 shows index 0 of games
    // and mean.
    for (int power = 1; power <= kPowers; ++power)
        titles << QString::fromLatin1(powerAbbreviation(power));
    QString html =
        QStringLiteral("<section id=\"powers\"><h2>By power</h2><p class=\"note\">The mean score as each "
                       "power, with the games in brackets; the last row is every entrant together.</p><div "
                       "class=\"scroll\"><table class=\"heat\">") +
        header(titles, 1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const EntrantStatistics &row = rows.at(r);
        // Only the position marks the row of all entrants together, so the field has to stay the
        // last one appended.
        const bool field = r + 1 == rows.size();
        html += QStringLiteral("<tr>") +
                cell(field ? QStringLiteral("All") : entrantLabel(row), QStringLiteral("class=\"name\""));
        for (size_t p = 0; p < kPowers; ++p) {
            const int games = row.powers.games.at(p);
            const double mean = row.powers.mean.at(p);
            // The colour depends on the range of the whole table, so equal means have equal
            // colours in any row or column.
            html += games == 0
                        ? cell(QString(), QStringLiteral("class=\"none\""))
                        : cell(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(scoreText(mean))).arg(games),
                               QStringLiteral("style=\"background:%1\"").arg(heatColour(mean, low, high)));
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></div></section>");
}

QString gameFigure(const ReportGame &game)
{
    // Chained arg() calls are fine here because all four values are numbers and cannot bring in a
    // new placeholder.
    QString html =
        QStringLiteral("<figure class=\"game\"><figcaption><b>Round %1 Game %2 Try %3, ended %4</b>")
            .arg(game.round)
            .arg(game.game)
            .arg(game.attempt)
            .arg(game.summary.year);
    html += QStringLiteral("</figcaption>");
    html += game.history.isEmpty()
                ? QStringLiteral("<p class=\"note\">Centres by year not kept for this game.</p>")
                : centresChart(game.history);
    html += QStringLiteral("<ul class=\"players\">");
    // The power's colour links each player to a line of the chart above. All four texts go into
    // one arg() call, since a bot's name may hold a percent sign followed by a digit.
    for (const PowerResult &power : game.summary.powers)
        html += QStringLiteral("<li style=\"color:%1\">%2 %3: %4</li>")
                    .arg(powerHtmlColour(power.power), QString::fromLatin1(powerAbbreviation(power.power)),
                         htmlText(power.name + ' ' + power.version), QString::number(power.centres));
    return html + QStringLiteral("</ul></figure>");
}

// The report goes out in pieces, each section's or, where a section grows with the tournament,
// each game's and each problem's, so that no text of the whole report is ever held.
using ReportOut = std::function<void(const QString &)>;

void games(const ReportContents &contents, const ReportOut &out)
{
    out(QStringLiteral("<section id=\"games\"><h2>Centres by year</h2><p class=\"note\">From the ownership "
                       "reports the tournament saw; a game played before a resume, or a report rebuilt "
                       "from the folder, has them only where Log Center Ownership kept centers.txt.</p>"
                       "<div class=\"games\">"));
    // One call for each figure: only a single game's markup is held here at a time, however many
    // games there are.
    for (const ReportGame &game : contents.games)
        out(gameFigure(game));
    out(QStringLiteral("</div></section>"));
}

// Each configured bot's failed tries: those it ended by exiting, and those the watchdog ended
// waiting for its orders, which only a relay can tell.
QString botFailures(const BotsTable &bots)
{
    QString html = QStringLiteral(
        "<section id=\"bots\"><h2>Bots' failures</h2><p class=\"note\">Per configured bot, as bots.txt has "
        "it: "
        "the tries without a summary it ended by exiting, and those timed out waiting for its orders (empty "
        "where no relay saw its seats).</p>");
    // An early return still has to close the section that was opened above.
    if (bots.rows.isEmpty())
        return html + QStringLiteral("<p class=\"note\">No bots.</p></section>");
    html += QStringLiteral("<div class=\"scroll\"><table>") +
            header({QStringLiteral("Bot"), QStringLiteral("Seats"), QStringLiteral("Tries ended by exiting"),
                    QStringLiteral("Tries timed out waiting for its orders")},
                   1);
    // Zero and empty mean different things in the last column: 0 says that a relay watched and saw
    // no such time-out, empty that nothing could be told.
    for (const BotRow &row : bots.rows)
        html += QStringLiteral("<tr>") + cell(htmlText(row.bot), QStringLiteral("class=\"name\"")) +
                numberCell(QByteArray::number(row.seats)) + numberCell(QByteArray::number(row.exits)) +
                numberCell(row.relayed() ? QByteArray::number(row.orderTimeOuts) : QByteArray()) +
                QStringLiteral("</tr>");
    return html + QStringLiteral("</table></div></section>");
}

void problems(const QStringList &lines, const ReportOut &out)
{
    const QString start = QStringLiteral("<section id=\"problems\"><h2>Problems</h2>");
    // The section is written even without problems, so that a reader can tell "None." from a
    // missing section.
    if (lines.isEmpty()) {
        out(start + QStringLiteral("<p class=\"note\">None.</p></section>"));
        return;
    }
    out(start + QStringLiteral("<ol class=\"problems\">"));
    for (const QString &line : lines)
        out(QStringLiteral("<li>") + htmlText(line) + QStringLiteral("</li>"));
    out(QStringLiteral("</ol></section>"));
}

void writeReportHtml(const ReportContents &contents, const ReportOut &out)
{
    // The policy has to allow inline styles, as the page uses both a style element and style
    // attributes on coloured cells. The three texts are put in by one arg() call, so a tournament
    // called "Cup %3" does not pull the style sheet into the title.
    out(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>%2 - Rokal report</title><style>%3</style></head>\n<body>")
            .arg(QString::fromLatin1(kPolicy), htmlText(contents.tournament),
                 QString::fromLatin1(kReportStyle)));
    // These sections grow with the number of entrants and not with the number of games, so they
    // are joined and sent as one piece.
    out(heading(contents) + QLatin1Char('\n') + standings(contents.table) + QLatin1Char('\n') +
        superiority(contents.table) + QLatin1Char('\n') + powers(contents.table) + QLatin1Char('\n'));
    games(contents, out);
    out(QLatin1Char('\n') + botFailures(contents.bots) + QLatin1Char('\n'));
    problems(contents.problems, out);
    out(QStringLiteral("\n<footer>Written by Rokal after every game; <code>rokal-cli --report FOLDER</code> "
                       "writes it again from the folder.</footer></body></html>\n"));
}

} // namespace

QByteArray reportHtml(const ReportContents &contents)
{
    QByteArray html;
    // The callback is used only during this call, so capturing the local array by reference is
    // sound. Unlike writeReport, this holds the whole page in memory.
    writeReportHtml(contents, [&html](const QString &piece) { html += piece.toUtf8(); });
    return html;
}

bool writeReport(const QString &folder, const ReportContents &contents, QString *error)
{
    StreamedFile file(QDir(folder).filePath(QStringLiteral("report.html")));
    // Pieces are appended without a check in between; the outcome is taken from commit() below,
    // which therefore has to follow the last piece.
    writeReportHtml(contents, [&file](const QString &piece) { file.append(piece); });
    QString why;
    if (file.commit(&why))
        return true;
    // The caller may pass a null error when only the result matters.
    if (error)
        *error = why;
    return false;
}
