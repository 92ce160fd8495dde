/*
 * Two counters drive the decision: every failure counts towards the limit, but only fast ones
 * lengthen the wait.
 */
#include "runner/tournament/retrypolicy.h"

#include <algorithm>
#include <limits>

RetryPolicy::Decision RetryPolicy::afterFailure(bool failedFast, qint16 attempt, qint32 maxTries,
                                                qint32 lGSTO)
{
    ++m_failures;
    if ((maxTries > 0 && m_failures >= maxTries) || attempt == std::numeric_limits<qint16>::max())
        return {true, 0};
    if (!failedFast)
        return {};
    ++m_fastFailures;
    const qint64 longest = std::max<qint64>(lGSTO, 1) * 1000;
    const int doublings = std::min(m_fastFailures - 1, 30);
    // With lGSTO 5 the waits run 1000, 2000, 4000, then 5000 ms.
    return {false, static_cast<int>(std::min<qint64>(qint64{kFirstDelayMs} << doublings, longest))};
}
