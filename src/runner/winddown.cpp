#include "runner/winddown.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr float secondsPerDay = 86400.0f;

// Each wait is cut short this often to read the clock again, so a clock that jumps (midnight,
// or a test's clock) is noticed within this time.
constexpr float longestWaitSeconds = 0.25f;

} // namespace

float secondsSinceMidnight()
{
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

bool timeLeft(float t0, float t, float deadline)
{
    if (t < t0)
        return t + secondsPerDay < deadline;
    return t < deadline;
}

void windDownSlot(ProcessHandle &handle, qint32 lEOGTO)
{
    windDownSlot(handle, lEOGTO, secondsSinceMidnight);
}

void windDownSlot(ProcessHandle &handle, qint32 lEOGTO, const std::function<float()> &clock)
{
    qint32 remembered = STILL_ACTIVE;
    const float t0 = clock();
    const float deadline = t0 + static_cast<float>(lEOGTO);
    for (;;) {
        const float t = clock();
        if (!timeLeft(t0, t, deadline) || remembered != STILL_ACTIVE)
            break;
        remembered = handle.GetExitCodeProcess();
        if (remembered == STILL_ACTIVE) {
            const float now = t < t0 ? t + secondsPerDay : t;
            const float wait = std::clamp(deadline - now, 0.001f, longestWaitSeconds);
            handle.waitForExit(static_cast<int>(std::ceil(wait * 1000.0f)));
        }
    }
    if (remembered == STILL_ACTIVE)
        handle.TerminateProcess();
    handle.CloseHandle();
}
