#pragma once

#include "runner/process.h"

#include <QtGlobal>

#include <functional>

// Seconds since local midnight, in single precision; it starts again from 0 at midnight.
float secondsSinceMidnight();

// Whether a grace period that began at t0 and ends at deadline (t0 + grace, which may lie past
// 86400) still has time left at t. A clock reading below t0 means midnight has passed since t0.
bool timeLeft(float t0, float t, float deadline);

// Winds down one slot at the end of a game: gives the process lEOGTO seconds to exit by itself,
// stops it (and its whole group) if it is still running then, and releases the handle. With
// lEOGTO 0 or less the process is stopped without being asked. The wait blocks on the process
// rather than polling, but ends by the deadline as the clock reads it.
void windDownSlot(ProcessHandle &handle, qint32 lEOGTO);

// The same with the clock given, so a wind-down across midnight can be played out.
void windDownSlot(ProcessHandle &handle, qint32 lEOGTO, const std::function<float()> &clock);
