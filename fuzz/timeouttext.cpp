// The configuration dialog's reading of the three time-out boxes, for any text.
#include "model/configuration.h"
#include "model/wholenumber.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const double fraction = fractionalTimeOut(text);
    const qint32 whole = wholeTimeOut(text);
    // Always a finite number within 32 bits, and the whole reading is the fractional one
    // rounded half to even.
    if (!std::isfinite(fraction) || fraction < std::numeric_limits<qint32>::min() ||
        fraction > std::numeric_limits<qint32>::max())
        std::abort();
    if (whole != roundToInt32Clamped(fraction))
        std::abort();
    // The leading number is all that counts: anything after a blank-free stop leaves it as it is.
    if (wholeTimeOut(text + QStringLiteral("x9")) != whole)
        std::abort();
    return 0;
}
