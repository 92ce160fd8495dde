// The number boxes' correction of any text, typed or pasted, between any bounds they use.
//
// Input: two bytes choose the bounds (from a small table and the fuzzer's own numbers), the rest
// is the text as UTF-8.
#include "model/wholenumber.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::array<qint64, 8> bounds = {0, 1, 7, 9, 10, 99, 32767, std::numeric_limits<qint32>::max()};

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    qint64 lowest = bounds[data[0] % bounds.size()];
    qint64 highest = bounds[data[1] % bounds.size()];
    if (lowest > highest)
        std::swap(lowest, highest);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    const QString corrected = correctedWholeNumber(text, lowest, highest);
    const qint64 number = wholeNumberWithin(text, lowest, highest);
    // Digits only, within the bounds, read back as the same number, and left alone when
    // corrected again; a text already within the bounds stays exactly as it was.
    if (!allDigits(corrected) || number < lowest || number > highest || corrected.toLongLong() != number)
        std::abort();
    if (correctedWholeNumber(corrected, lowest, highest) != corrected)
        std::abort();
    if (allDigits(text) && text.size() < 19 && text.toLongLong() >= lowest && text.toLongLong() <= highest &&
        corrected != text)
        std::abort();
    return 0;
}
