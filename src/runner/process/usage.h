#pragma once

#include <QtGlobal>

#include <optional>

// What a bot's processes have used, as /proc shows them: the processor time of the process, of
// the children it has reaped and of its live descendants, and the sum of their peak resident
// memories. Read once, at the end of a try, so it costs a few small reads per seat and game.
struct ProcessUsage
{
    double processorSeconds = 0;
    // Not known once the process has ended: the kernel drops a zombie's memory figures.
    std::optional<qint64> peakMemoryKb;
};

// Empty when the process is gone or /proc cannot be read.
std::optional<ProcessUsage> readUsage(qint64 pid);
