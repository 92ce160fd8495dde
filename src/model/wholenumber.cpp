/*
 * Turns text into numbers and numbers back into text, with a settled answer for input that does
 * not fit. The strict conversions return an empty optional, while the lenient ones correct, clamp
 * or fall back to 0. The number-box functions filter and compare digits as text, so a value is
 * known to fit before it is converted. Nothing is kept between calls.
 */
#include "model/wholenumber.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

template <typename Int> std::optional<Int> roundInto(double value)
{
    // Not-a-number has to be caught here: both comparisons of the range test below are false for
    // it, so it would reach the cast.
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding, because a cast from outside it is undefined. For 16
    // bits, 32767.4 becomes 32767 and fits; 32767.5 goes to the even 32768 and is refused.
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(rounded);
}

// Compares a run of decimal digits with a non-negative bound, however many digits there are.
int compareDigits(const QString &digits, qint64 bound)
{
    qsizetype first = 0;
    // The last digit stays even when it is 0, so "000" becomes "0" and equals a bound of 0.
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    const QString significant = digits.mid(first);
    const QString boundText = QString::number(bound);
    // Without leading zeros the longer number is the larger, and at equal length text order is
    // number order.
    if (significant.size() != boundText.size())
        return significant.size() < boundText.size() ? -1 : 1;
    return significant.compare(boundText);
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

} // namespace

std::optional<double> parseStoredNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double leadingNumber(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    qsizetype at = 0;
    const auto skipSign = [&] {
        if (at < compact.size() && (compact[at] == QLatin1Char('+') || compact[at] == QLatin1Char('-')))
            ++at;
    };
    const auto skipDigits = [&] {
        const qsizetype from = at;
        while (at < compact.size() && compact[at] >= QLatin1Char('0') && compact[at] <= QLatin1Char('9'))
            ++at;
        return at > from;
    };

    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    skipSign();
    bool mantissa = skipDigits();
    if (at < compact.size() && compact[at] == QLatin1Char('.')) {
        ++at;
        // skipDigits() comes first so that it runs even after digits before the point: "5." and
        // ".5" both count, "." alone does not.
        mantissa = skipDigits() || mantissa;
    }
    if (!mantissa)
        return 0;
    qsizetype end = at;
    if (at < compact.size() && (compact[at] == QLatin1Char('e') || compact[at] == QLatin1Char('E'))) {
        ++at;
        skipSign();
        // The end moves only past an exponent that has digits, so "2e+" reads as 2.
        if (skipDigits())
            end = at;
    }
    // An exponent too large for a double reads as an infinity, which callers clamp.
    return compact.left(end).toDouble();
}

std::optional<qint32> roundToInt32(double value)
{
    return roundInto<qint32>(value);
}

std::optional<qint16> roundToInt16(double value)
{
    return roundInto<qint16>(value);
}

qint32 roundToInt32Clamped(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded <= std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    if (rounded >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(rounded);
}

QString decimalText(double value)
{
    // Fixed notation: the shortest digits that read back as the same number, never an exponent.
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

QString correctedWholeNumber(const QString &text, qint64 lowest, qint64 highest)
{
    const QString digits = digitsOf(text);
    if (digits.isEmpty() || compareDigits(digits, lowest) < 0)
        return QString::number(lowest);
    if (compareDigits(digits, highest) > 0)
        return QString::number(highest);
    return digits;
}

qint64 wholeNumberWithin(const QString &text, qint64 lowest, qint64 highest)
{
    // The corrected text lies within two 64-bit bounds, so it cannot overflow: with bounds 1 and
    // 100, "12a3" becomes "123" and then 100.
    return correctedWholeNumber(text, lowest, highest).toLongLong();
}

std::optional<qint32> wholeWithin(const QString &text, qint32 lowest, qint32 highest)
{
    bool ok = false;
    // Read in 64 bits, 3000000000 reaches the bounds test undistorted and is refused there.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return static_cast<qint32>(value);
}
