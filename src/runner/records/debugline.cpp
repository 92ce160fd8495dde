/*
 * Converts message bytes to a line of fixed-width decimal groups and back. The fixed width lets
 * the parser check the length once and then cut the text into groups without searching for blanks.
 */
#include "runner/records/debugline.h"

namespace {

// "255 ": three digits and a blank for every byte.
constexpr qsizetype kByteWidth = 4;

std::optional<char> byteAt(QByteArrayView digits)
{
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        const char digit = digits.at(i);
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    // Three digits can reach 999, so the range is checked before the cast: "256 " is refused
    // instead of wrapping to 0.
    if (value > 255 || digits.at(3) != ' ')
        return std::nullopt;
    return static_cast<char>(value);
}

} // namespace

QByteArray format(const DebugLine &line)
{
    QByteArray text;
    text.reserve(line.message.size() * kByteWidth);
    for (const char byte : line.message) {
        // Where char is signed, byte 255 would be -1 and give wrong digits without this cast.
        const int value = static_cast<quint8>(byte);
        text.append(static_cast<char>('0' + value / 100));
        text.append(static_cast<char>('0' + value / 10 % 10));
        text.append(static_cast<char>('0' + value % 10));
        text.append(' ');
    }
    return text;
}

std::optional<DebugLine> parseDebugLine(QByteArrayView text)
{
    // An empty line passes and yields an empty message.
    if (text.size() % kByteWidth != 0)
        return std::nullopt;
    DebugLine line;
    line.message.reserve(text.size() / kByteWidth);
    for (qsizetype at = 0; at < text.size(); at += kByteWidth) {
        const std::optional<char> byte = byteAt(text.sliced(at, kByteWidth));
        if (!byte)
            return std::nullopt;
        line.message.append(*byte);
    }
    return line;
}
