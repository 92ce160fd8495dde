#pragma once

#include <QString>

#include <optional>

// Conversions between text and numbers as the stored settings and the time-out boxes use them.
// A fraction becomes a whole number by rounding to the nearest, a half going to the even neighbour.

// A stored number: the whole text, blanks around it allowed, "." as the decimal point.
// Anything else is not a number.
std::optional<double> parseStoredNumber(const QString &text);

// The number at the start of the text, blanks anywhere ignored, "." as the decimal point;
// reading stops at the first character that cannot continue the number; no number gives 0.
double leadingNumber(const QString &text);

// A whole number written in decimal, blanks around it allowed, within the bounds; anything else
// is empty.
std::optional<qint32> wholeWithin(const QString &text, qint32 lowest, qint32 highest);

// Half to even; empty when the result lies outside the width.
std::optional<qint32> roundToInt32(double value);
std::optional<qint16> roundToInt16(double value);

// Half to even, clamped into the 32-bit range (not a number gives 0).
qint32 roundToInt32Clamped(double value);

// Plain decimal text of a number that may carry a fraction, without an exponent: 15, 7.5,
// 0.125, 100000.
QString decimalText(double value);

// A number box's text put within its bounds: empty or below becomes the lower bound, above the
// upper bound; any other character than a digit (pasted text) is dropped first, and a text within
// the bounds stays exactly as typed ("007"). Digits of any length compare as digits, never
// overflowing; the bounds are not negative.
QString correctedWholeNumber(const QString &text, qint64 lowest, qint64 highest);

// The number the text's digits spell, read within the bounds in the same way.
qint64 wholeNumberWithin(const QString &text, qint64 lowest, qint64 highest);
