#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// Reading back what a tournament wrote: lines ended by CR LF, and the log without its dates.

// The lines of a record file; a marker line when it cannot be read or its last line has no CR LF.
inline QStringList recordLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot open %1>").arg(path)};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return {};
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("<last line without CR LF>")};
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// The log (or another dated file) of a tournament folder with each line's date and time taken
// off; empty lines stay.
inline QStringList logTexts(const QString &folder, const QString &file = QStringLiteral("log.txt"))
{
    static const QRegularExpression prefix(QStringLiteral("^\\S.*?\\S(?= - )"));
    QStringList texts;
    for (const QString &line : recordLines(folder + QLatin1Char('/') + file)) {
        const QRegularExpressionMatch match = prefix.match(line);
        if (line.isEmpty())
            texts << line;
        else if (match.hasMatch())
            texts << line.mid(match.capturedLength());
        else
            texts << QStringLiteral("<no date and time: %1>").arg(line);
    }
    return texts;
}

// Where the closing account that ends every tournament's problems.txt begins (its summary line
// "2 of 2 games played, 0 given up" and, for one stopped early, how to go on), in lines with or
// without their dates; the lines' count when there is none.
inline qsizetype closingAccountStart(const QStringList &lines)
{
    static const QRegularExpression summary(
        QStringLiteral("^.*? - \\d+ of \\d+ games played, \\d+ given up.*$"));
    const qsizetype at = lines.indexOf(summary);
    return at < 0 ? lines.size() : at;
}
