#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Splits a command line into the program and its arguments the way a POSIX shell splits words,
// so that a command line that works in a terminal works here, without a shell being started:
// - blanks and tabs separate words;
// - 'single quotes' keep everything up to the next single quote literally;
// - "double quotes" keep everything literally except that a backslash escapes ", \, $ and `;
// - a backslash outside quotes takes the next character literally (a trailing one is kept);
// - quotes may join parts into one word (a"b c"d is one word), and "" or '' is an empty word.
// Nothing is expanded: $HOME, *, ~, |, > and ; are ordinary characters.
// An unterminated quote or a line without any word is an error, described in *error.
std::optional<QStringList> splitCommandLine(const QString &commandLine, QString *error);
