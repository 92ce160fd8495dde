#include "daide/records.h"

#include "model/printable.h"

namespace {

QByteArray decimal(int value)
{
    return QByteArray::number(value);
}

QString signedText(int value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

} // namespace

QByteArray centreRecordLine(int round, int game, int attempt, const QString &year,
                            const CentreOwnership &centre)
{
    return decimal(round) + ',' + decimal(game) + ',' + decimal(attempt) + ',' + year.toLatin1() + ',' +
           decimal(centre.owner) + ',' + decimal(centre.province);
}

QByteArray resultRecordLine(int round, int game, int attempt, int summaryYear, const PowerResult &result)
{
    QByteArray line = decimal(round) + ',' + decimal(game) + ',' + decimal(attempt) + ',' +
                      decimal(summaryYear) + ',' + decimal(result.power) + ',' + printableBytes(result.name) +
                      ',' + printableBytes(result.version) + ',' + decimal(result.centres) + ',';
    if (result.eliminationYear)
        line += decimal(*result.eliminationYear);
    return line;
}

QByteArray debugRecordLine(const QByteArray &message)
{
    QByteArray line;
    line.reserve(message.size() * 4);
    for (const char byte : message) {
        const int value = static_cast<quint8>(byte);
        line.append(static_cast<char>('0' + value / 100));
        line.append(static_cast<char>('0' + value / 10 % 10));
        line.append(static_cast<char>('0' + value % 10));
        line.append(' ');
    }
    return line;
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
