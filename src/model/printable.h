#pragma once

#include <QByteArray>
#include <QString>

// Texts from outside the program (the settings, command lines, paths, what a server or a bot
// sends) made safe for one line of a record: every control character becomes "?", so a line
// feed, a carriage return or an escape sequence can neither split a line nor forge one.
// Everything else is kept as it is.

// Single-byte text: the bytes 0 to 31 and 127.
QByteArray printableBytes(QByteArray text);

// Text: the control characters C0, DEL and C1 (U+0000 to U+001F, U+007F to U+009F).
QString printableText(QString text);

// Whether the text holds any control character printableText would replace.
bool hasControlCharacter(const QString &text);
