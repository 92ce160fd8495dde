#include "daide/records.h"

#include "model/printable.h"

#include <algorithm>
#include <charconv>

namespace {

QByteArray decimal(int value)
{
    return QByteArray::number(value);
}

// Owner and province of one centre line with their comma and CR LF, for any two numbers.
constexpr qsizetype kLongestCentreTail = 2 * 11 + 3;

// Writes the number at out and returns the end; out has room for any int.
char *writeDecimal(char *out, int value)
{
    return std::to_chars(out, out + 11, value).ptr;
}

QString signedText(int value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

} // namespace

QByteArray centreRecordLines(int round, int game, int attempt, const QString &year,
                             const QList<CentreOwnership> &centres)
{
    const QByteArray head =
        decimal(round) + ',' + decimal(game) + ',' + decimal(attempt) + ',' + year.toLatin1() + ',';
    // A report has dozens of centres: their lines are written in place into one block.
    QByteArray lines(centres.size() * (head.size() + kLongestCentreTail), Qt::Uninitialized);
    char *out = lines.data();
    for (const CentreOwnership &centre : centres) {
        out = std::copy(head.cbegin(), head.cend(), out);
        out = writeDecimal(out, centre.owner);
        *out++ = ',';
        out = writeDecimal(out, centre.province);
        *out++ = '\r';
        *out++ = '\n';
    }
    lines.truncate(out - lines.constData());
    return lines;
}

QString gameStatusText(int game, int games)
{
    return QStringLiteral("Game ") + signedText(game) + QStringLiteral(" of ") + signedText(games);
}

QString turnStatusText(const TurnReport &report)
{
    return report.seasonName + QLatin1Char(' ') + QString::number(report.year);
}

QString turnLogText(const TurnReport &report)
{
    return QStringLiteral(" - ") + report.seasonName + QString::number(report.year);
}
