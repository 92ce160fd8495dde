/*
 * Writes and reads the lines of a game record: a number, a direction mark and a text, parted by
 * single blanks. The seats note is one such text, a keyword followed by quoted names. The quoting
 * in quoted and its undoing in readSeatsNote must stay in step.
 */
#include "daide/gamerecord.h"

namespace {

constexpr QByteArrayView kSeats = "SEATS";

QByteArray quoted(const QString &name)
{
    QByteArray text = name.toUtf8();
    // Control characters, line ends among them, become ? so the note stays on one line. The cast
    // keeps UTF-8 bytes above 127 from looking negative.
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    // A quote inside the name is doubled: it's becomes 'it''s'.
    return '\'' + text.replace('\'', "''") + '\'';
}

} // namespace

QByteArray formatRecordLine(const RecordLine &line)
{
    return QByteArray::number(line.ms) + ' ' + line.direction + ' ' + line.text + "\r\n";
}

std::optional<RecordLine> parseRecordLine(QByteArrayView line)
{
    const qsizetype blank = line.indexOf(' ');
    // In "120 < ABC" the first blank is at 3, the mark at 4, the second blank at 5 and the text
    // starts at 6. The text may be empty, but both blanks must be there.
    if (blank <= 0 || blank + 2 >= line.size() || line[blank + 2] != ' ')
        return std::nullopt;
    bool ok = false;
    RecordLine record;
    record.ms = line.first(blank).toLongLong(&ok);
    record.direction = line[blank + 1];
    if (!ok || (record.direction != '<' && record.direction != '>' && record.direction != '#'))
        return std::nullopt;
    record.text = line.sliced(blank + 3).toByteArray();
    return record;
}

QByteArray seatsNote(const QStringList &names)
{
    QByteArray text = kSeats.toByteArray();
    for (const QString &name : names)
        text += ' ' + quoted(name);
    return text;
}

std::optional<QStringList> readSeatsNote(QByteArrayView text)
{
    if (!text.startsWith(kSeats))
        return std::nullopt;
    QStringList names;
    qsizetype p = kSeats.size();
    while (p < text.size()) {
        if (text[p] == ' ') {
            ++p;
            continue;
        }
        if (text[p] != '\'')
            return std::nullopt;
        QByteArray name;
        bool closed = false;
        // For a doubled quote p++ passes the first and the loop's ++p the second; after the
        // closing quote p stands just behind it.
        for (++p; p < text.size() && !closed; ++p) {
            if (text[p] != '\'')
                name += text[p];
            else if (p + 1 < text.size() && text[p + 1] == '\'')
                name += text[p++];
            else
                closed = true;
        }
        if (!closed)
            return std::nullopt;
        names.append(QString::fromUtf8(name));
    }
    return names;
}
