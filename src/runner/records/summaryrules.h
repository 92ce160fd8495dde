#pragma once

#include "daide/reports.h"

#include <QString>

#include <optional>

// Why no game on the standard board can end with this summary, or nothing when one can: more
// entries than the seven powers, a power that is none of them or is named twice, centres
// outside 0 to 34, more than one power with the 18 of a solo, or more centres in all than the
// board's 34. Such a summary is kept in debug.txt as the server sent it, but it gives no results:
// the try fails. A summary with no entries at all names its turn only and gives no results
// either; it still ends the game, as it always has.
std::optional<QString> summaryFault(const GameSummary &summary);
