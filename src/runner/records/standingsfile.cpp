/*
 * Formats the standings table and supplies the CSV and score helpers that other record files
 * share. csvField and csvFields are a pair: what one quotes, the other takes apart. standingsText
 * builds the whole table in memory, and writeStandingsFile hands such a text to saveWholeFile to
 * be stored.
 */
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
    // A quote alone also forces quoting, since a field that began with a bare quote would be read
    // as a quoted one. The value a,"b goes out as "a,""b".
    if (!field.contains(',') && !field.contains('"'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

std::optional<QList<QByteArray>> csvFields(QByteArrayView line)
{
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (true) {
        QByteArray field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (true) {
                if (at >= line.size())
                    return std::nullopt;
                if (line[at] == '"') {
                    // Two quotes in a row stand for one inside the field; a single one closes it.
                    // From "a,""b",2 the loop takes a,"b and then 2.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line[at++];
            }
            if (at < line.size() && line[at] != ',')
                return std::nullopt;
        } else {
            const qsizetype comma = line.indexOf(',', at);
            const qsizetype end = comma < 0 ? line.size() : comma;
            field = line.sliced(at, end - at).toByteArray();
            at = end;
        }
        fields.append(field);
        // Here at is either the line's end or a comma. A comma at the very end still leads to one
        // more round, so "x," gives two fields, the second empty, and an empty line gives one
        // empty field.
        if (at >= line.size())
            return fields;
        ++at; // the comma
    }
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
    // The caller may pass null when it does not need the reason.
    if (error)
        *error = why;
    return false;
}
