/*
 * Builds the streams as whole wire messages, assembling token lists group by group before wrapping
 * them. Both reports draw on the same list of supply centres, and the flood repeats whichever
 * report it is given.
 */
#include "floods.h"

#include "common/wire.h"

namespace {

using namespace wire;

constexpr int startingUnits = 22;
constexpr int firstYear = 1901;

QList<int> supplyCentres()
{
    QList<int> centres;
    for (int province = 0; province < kProvinces; ++province) {
        if (isSupplyCentre(province))
            centres.append(province);
    }
    return centres;
}

QByteArray summary()
{
    Tokens tokens{SMR};
    tokens += group({FAL, number(firstYear)});
    for (int p = 0; p < kPowers; ++p) {
        Tokens entry{power(p)};
        entry += group(text("Bench"));
        entry += group(text("1.0"));
        // The last power has lost everything, as in most games' summaries.
        const bool eliminated = p == kPowers - 1;
        // The eliminated power gets 0 centres and then its year; the others get 5 and no year.
        entry.append(number(eliminated ? 0 : 5));
        if (eliminated)
            entry.append(number(firstYear));
        tokens += group(entry);
    }
    return diplomacy(tokens);
}

} // namespace

QByteArray representation()
{
    return message(RM, standardRepresentation());
}

QByteArray turnReport()
{
    Tokens tokens{NOW};
    tokens += group({SPR, number(firstYear)});
    const QList<int> centres = supplyCentres();
    for (int unit = 0; unit < startingUnits; ++unit)
        tokens += group({power(unit % kPowers), AMY, province(centres.at(unit))});
    return diplomacy(tokens);
}

QByteArray centreReport()
{
    const QList<int> centres = supplyCentres();
    Tokens tokens{SCO};
    for (int p = 0; p < kPowers; ++p) {
        Tokens owned{power(p)};
        // Deals centres like cards: of 34, power 0 takes indexes 0, 7, 14, 21 and 28, and power 6
        // only four.
        for (qsizetype i = p; i < centres.size(); i += kPowers)
            owned.append(province(centres.at(i)));
        tokens += group(owned);
    }
    return diplomacy(tokens);
}

QByteArray flood(const QByteArray &report, qsizetype bytes)
{
    // Rounds up: 1000 bytes of a 300-byte report need 4 copies. An empty report would divide by
    // zero.
    const qsizetype copies = (bytes + report.size() - 1) / report.size();
    return report.repeated(copies) + summary();
}
