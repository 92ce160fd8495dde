/*
 * Tests a game summary entry by entry and then as a whole, and returns the first rule it breaks as
 * a phrase beginning with "it".
 */
#include "runner/records/summaryrules.h"

#include <set>

namespace {

constexpr int kPowers = 7;
constexpr int kCentres = 34;
constexpr int kSolo = 18;

} // namespace

std::optional<QString> summaryFault(const GameSummary &summary)
{
    if (summary.powers.size() > kPowers)
        return QStringLiteral("it has %1 entries, more than the seven powers").arg(summary.powers.size());
    std::set<int> powers;
    int total = 0;
    int solos = 0;
    for (const PowerResult &result : summary.powers) {
        if (result.power < 1 || result.power > kPowers)
            return QStringLiteral("it names a power that is none of the seven");
        // The insert reports false for a number already in the set, so the second of two entries
        // for power 3 ends here.
        if (!powers.insert(result.power).second)
            return QStringLiteral("it names power %1 twice").arg(result.power);
        if (result.centres < 0 || result.centres > kCentres)
            return QStringLiteral("it gives power %1 %2 centres").arg(result.power).arg(result.centres);
        total += result.centres;
        solos += result.centres >= kSolo ? 1 : 0;
    }
    // Two solos take at least 36 centres, so the total below would refuse them as well; tested
    // first, they get the more exact reason.
    if (solos > 1)
        return QStringLiteral("it gives %1 powers a solo").arg(solos);
    if (total > kCentres)
        return QStringLiteral("it gives %1 centres in all, more than the board's 34").arg(total);
    return std::nullopt;
}
