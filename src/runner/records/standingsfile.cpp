#include "runner/records/standingsfile.h"

#include "model/printable.h"
#include "model/wholefile.h"

QByteArray scoreText(double score)
{
    return QByteArray::number(score, 'f', 3);
}

QByteArray csvField(const QByteArray &value)
{
    QByteArray field = printableBytes(value);
    if (!field.contains(',') && !field.contains('"'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

QByteArray standingsText(const QList<StandingsRow> &rows)
{
    QByteArray text = "Rank,Name,Version,Games,Solos,Draws,Survivals,Eliminations,Centres,Score\r\n";
    for (const StandingsRow &row : rows) {
        const QList<QByteArray> fields = {QByteArray::number(row.rank),
                                          csvField(row.name),
                                          csvField(row.version),
                                          QByteArray::number(row.games),
                                          QByteArray::number(row.solos),
                                          QByteArray::number(row.draws),
                                          QByteArray::number(row.survivals),
                                          QByteArray::number(row.eliminations),
                                          QByteArray::number(row.centres),
                                          scoreText(row.score)};
        text += fields.join(',') + "\r\n";
    }
    return text;
}

bool writeStandingsFile(const QString &path, const QByteArray &text, QString *error)
{
    QString why;
    if (saveWholeFile(path, text, &why))
        return true;
    if (error)
        *error = why;
    return false;
}
