#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One line of debug.txt, without its line ending: the summary message the server sent, every
// byte of it as three decimal digits and a blank, "002 000 000 060 ".
struct DebugLine
{
    QByteArray message;
};

QByteArray format(const DebugLine &line);

// The message back from a line as format() writes it, or nothing.
std::optional<DebugLine> parseDebugLine(QByteArrayView line);
