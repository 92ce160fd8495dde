/*
 * Converts between game results and the comma-separated lines of the record, one line for each
 * power of a game. resultLines builds a game's lines through format, and parseResultLine reads one
 * line back, accepting only numbers in the form that format writes. A line that breaks a rule
 * gives nullopt, never a partly filled result.
 */
#include "runner/records/resultline.h"

#include "model/printable.h"

#include <charconv>

namespace {

// Round, game, try, year, power, name, version, centres, elimination year.
constexpr qsizetype kLeastFields = 9;

QByteArray decimal(int value)
{
    return QByteArray::number(value);
}

// A whole number as format() writes it: digits after an optional minus sign, no leading zero,
// and it fits an int.
std::optional<int> plainNumber(QByteArrayView field)
{
    // The sign is set aside only for this check: "-" and "007" are refused, "0" and "-12" pass.
    const QByteArrayView digits = field.startsWith('-') ? field.sliced(1) : field;
    if (digits.isEmpty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int value = 0;
    // from_chars reports a number too big for an int as an error, and stopping before the end
    // reveals trailing text, as in "12a".
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

bool holdsControlByte(QByteArrayView bytes)
{
    // Without the cast, bytes from 128 up would be negative where char is signed and count as
    // control bytes.
    for (const char byte : bytes)
        if (static_cast<quint8>(byte) < 32 || byte == 127)
            return true;
    return false;
}

} // namespace

bool ResultLine::operator==(const ResultLine &other) const
{
    return round == other.round && game == other.game && attempt == other.attempt && year == other.year &&
           result.power == other.result.power && result.name == other.result.name &&
           result.version == other.result.version && result.centres == other.result.centres &&
           result.eliminationYear == other.result.eliminationYear;
}

QByteArray format(const ResultLine &line)
{
    const PowerResult &result = line.result;
    QByteArray text = decimal(line.round) + ',' + decimal(line.game) + ',' + decimal(line.attempt) + ',' +
                      decimal(line.year) + ',' + decimal(result.power) + ',' + printableBytes(result.name) +
                      ',' + printableBytes(result.version) + ',' + decimal(result.centres) + ',';
    // The comma before this field is always written, so a power that was not eliminated ends its
    // line with an empty field.
    if (result.eliminationYear)
        text += decimal(*result.eliminationYear);
    return text;
}

std::optional<ResultLine> parseResultLine(QByteArrayView text)
{
    // This refuses "\r" and "\n" too, so the caller must strip the line ending that resultLines
    // adds.
    if (holdsControlByte(text))
        return std::nullopt;
    const QList<QByteArray> fields = text.toByteArray().split(',');
    if (fields.size() < kLeastFields)
        return std::nullopt;
    std::optional<int> numbers[5];
    for (int i = 0; i < 5; ++i)
        numbers[i] = plainNumber(fields.at(i));
    const std::optional<int> centres = plainNumber(fields.at(fields.size() - 2));
    const QByteArray &eliminated = fields.last();
    const std::optional<int> eliminationYear = plainNumber(eliminated);
    for (const std::optional<int> &number : numbers)
        if (!number)
            return std::nullopt;
    if (!centres || (!eliminated.isEmpty() && !eliminationYear))
        return std::nullopt;
    ResultLine line{*numbers[0], *numbers[1], *numbers[2], *numbers[3], {}};
    line.result.power = *numbers[4];
    // Commas in the name make extra fields, so the last two are counted from the end.
    // "1,2,1,1910,3,Bot,X,2.0,5," has 10 fields; the 3 from index 5 give name "Bot,X" and version
    // "2.0".
    const QList<QByteArray> player = fields.mid(5, fields.size() - 7);
    line.result.name = player.mid(0, player.size() - 1).join(',');
    line.result.version = player.last();
    line.result.centres = *centres;
    line.result.eliminationYear = eliminationYear;
    return line;
}

QByteArray resultLines(int round, int game, int attempt, const GameSummary &summary)
{
    QByteArray lines;
    for (const PowerResult &result : summary.powers)
        lines += format(ResultLine{round, game, attempt, summary.year, result}) + "\r\n";
    return lines;
}
