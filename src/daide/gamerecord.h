#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

// The lines of a game's record (games/round<r>-game<g>-try<t>.daide): every message the
// observer received ("<") and sent (">"), one a line, after the milliseconds since the try
// began, in DAIDE text notation, and Rokal's own notes ("#"), such as the line-up:
//
//     0 # SEATS 'Alpha' 'Beta' 'Alpha' 'Gamma' 'Alpha' 'Beta' 'Alpha'
//     1234 < NOW ( SPR 1901 ) ( AUS AMY BUD ) ...
//     1240 > YES ( MAP ( 'STANDARD' ) )
//
// Lines end with CR LF.
struct RecordLine
{
    qint64 ms = 0;
    char direction = '<'; // '<' received, '>' sent, '#' a note
    QByteArray text;
};

QByteArray formatRecordLine(const RecordLine &line);
// A line without its line ending; empty when it is not one formatRecordLine writes.
std::optional<RecordLine> parseRecordLine(QByteArrayView line);

// The note of the line-up, "SEATS 'Alpha' ...", the names quoted as DAIDE strings are
// (a quote written twice, a control character as "?"), and the names read back from it.
QByteArray seatsNote(const QStringList &names);
std::optional<QStringList> readSeatsNote(QByteArrayView text);
