/*
 * Swaps each control character for a question mark, one for one, so a text keeps its length.
 */
#include "model/printable.h"

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

} // namespace

QByteArray printableBytes(QByteArray text)
{
    for (char &byte : text) {
        // Without the cast, a signed char would make bytes from 128 up negative, and so below 32.
        const auto value = static_cast<quint8>(byte);
        if (value < 32 || value == 127)
            byte = '?';
    }
    return text;
}

QString printableText(QString text)
{
    std::replace_if(text.begin(), text.end(), isControl, QLatin1Char('?'));
    return text;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isControl);
}
