/*
 * Turns the tournament's tables into aligned text for the terminal. intervalsTable and botsTable
 * take the CSV text made for their table, split it with csvRows and lay it out with alignedTable,
 * so the terminal shows the figures as that text has them. csvRows reads character by character,
 * with one flag for being inside quotes.
 */
#include "cli/standingstable.h"

#include "runner/records/botsfile.h"

#include "runner/records/statsfile.h"

#include <QRegularExpression>

#include <algorithm>

QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the ++i steps over the second:
            // "say ""hi""" gives say "hi".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << std::exchange(field, QString());
        } else if (c == QLatin1Char('\n')) {
            // exchange hands over the last field and leaves an empty one for the next row.
            rows << (row << std::exchange(field, QString()));
            row.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    // A last line without a line end still makes a row, while a text that ends in a line end gets
    // no empty row after it.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

QString alignedTable(const QList<QStringList> &rows)
{
    // 12 and -1.5 count as numbers; an empty cell, .5 and 5% do not and are set to the left.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QList<qsizetype> widths;
    for (const QStringList &row : rows) {
        for (qsizetype column = 0; column < row.size(); ++column) {
            // The list of widths grows as longer rows come, so rows may differ in length.
            if (column >= widths.size())
                widths << 0;
            widths[column] = std::max(widths[column], row.at(column).size());
        }
    }
    QString table;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (qsizetype column = 0; column < row.size(); ++column) {
            const QString &cell = row.at(column);
            const bool last = column + 1 == row.size();
            // With the rows Name, Games and Ann, 12 the widths are 4 and 5: Ann is padded to 4,
            // and 12 gets three blanks before it.
            if (number.match(cell).hasMatch())
                cells << cell.rightJustified(widths[column]);
            else
                cells << (last ? cell : cell.leftJustified(widths[column]));
        }
        // A row whose last cells are empty ends at its last text, not in a run of blanks.
        QString line = cells.join(QStringLiteral("  "));
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        table += line + QLatin1Char('\n');
    }
    return table;
}

QString intervalsTable(const StatisticsTable &table)
{
    if (table.entrants.isEmpty())
        return QString();
    // rows.first() below needs the title row, which is why a table without entrants returns
    // earlier.
    const QList<QStringList> rows = csvRows(QString::fromUtf8(statisticsText(table)));
    const QString system = QString::fromLatin1(scoringName(table.system));
    const QStringList wanted = {"Rank",
                                "Name",
                                "Version",
                                "Games",
                                "Solo %",
                                "Leader %",
                                "Survivor %",
                                "Mean " + system,
                                system + " Low 95%",
                                system + " High 95%"};
    QStringList titles = wanted;
    // Bot goes in at index 1, between Rank and Name, when the text has that column.
    if (rows.first().contains(QStringLiteral("Bot")))
        titles.insert(1, QStringLiteral("Bot"));
    QList<qsizetype> columns;
    // A title that is not found gives -1, for which row.value returns an empty cell, so the column
    // stays blank.
    for (const QString &title : titles)
        columns << rows.first().indexOf(title);
    QList<QStringList> picked;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const qsizetype column : columns)
            cells << row.value(column);
        picked << cells;
    }
    return alignedTable(picked);
}

QString botsTable(const BotsTable &table)
{
    // none_of is also true for an empty list, so a table without rows gives an empty text too.
    if (std::none_of(table.rows.begin(), table.rows.end(), [](const BotRow &row) { return row.seats > 0; }))
        return QString();
    return alignedTable(csvRows(QString::fromUtf8(botsText(table))));
}
