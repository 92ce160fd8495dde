/*
 * Keeps the seats, yearly centre counts and players of one game; start() clears what the other
 * methods fill in. Powers count from 1 and the arrays from 0, so each access by power first passes
 * isPower() and then subtracts 1.
 */
#include "runner/game/livegame.h"

#include <algorithm>

namespace {

bool isPower(int power)
{
    return power >= 1 && power <= kPowers;
}

} // namespace

QString powerName(int power)
{
    static const std::array<const char *, kPowers> names = {"Austria", "England", "France", "Germany",
                                                            "Italy",   "Russia",  "Turkey"};
    return isPower(power) ? QString::fromLatin1(names.at(static_cast<size_t>(power - 1))) : QString();
}

PowerCounts centresPerPower(const QList<CentreOwnership> &centres)
{
    PowerCounts counts{};
    for (const CentreOwnership &centre : centres) {
        // Owners 1, 1 and 7 give {2, 0, 0, 0, 0, 0, 1}.
        if (isPower(centre.owner))
            ++counts.at(static_cast<size_t>(centre.owner - 1));
    }
    return counts;
}

void LiveGame::start(const QStringList &seats)
{
    m_seats = seats;
    m_history.clear();
    m_players = {};
}

void LiveGame::addCentres(int year, const QList<CentreOwnership> &centres)
{
    const YearCentres entry{year, centresPerPower(centres)};
    // Finds the first entry not before the year, which is either that year's own or the place to
    // insert. With 1901 and 1903 held, 1902 goes between them, so the history stays sorted.
    const auto at = std::lower_bound(m_history.begin(), m_history.end(), year,
                                     [](const YearCentres &e, int y) { return e.year < y; });
    if (at != m_history.end() && at->year == year)
        *at = entry;
    else
        m_history.insert(at, entry);
}

void LiveGame::addSummary(const GameSummary &summary)
{
    for (const PowerResult &result : summary.powers) {
        // trimmed() removes the space left over when the name or the version is empty.
        if (isPower(result.power))
            m_players.at(static_cast<size_t>(result.power - 1)) =
                QString::fromUtf8(result.name + ' ' + result.version).trimmed();
    }
}

QString LiveGame::player(int power) const
{
    return isPower(power) ? m_players.at(static_cast<size_t>(power - 1)) : QString();
}
