#pragma once

#include "daide/reports.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The seven powers, numbered 1 (Austria) to 7 (Turkey) as in the records.
constexpr int kPowers = 7;

// A count for each power: index 0 for power 1.
using PowerCounts = std::array<int, kPowers>;

// "Austria", "England", "France", "Germany", "Italy", "Russia", "Turkey"; empty for any other number.
QString powerName(int power);

// How many centres each power owns in one ownership report; unowned centres and owners outside 1 to 7
// count for nobody.
PowerCounts centresPerPower(const QList<CentreOwnership> &centres);

struct YearCentres
{
    int year = 0;
    PowerCounts centres{};
};

// What the window shows of the game being played: the bots seated, in seat order, the centre count of
// each power by year, and the players once the game's summary names them.
class LiveGame
{
public:
    // A new game with its line-up; everything of the game before is forgotten.
    void start(const QStringList &seats);
    // An ownership report of the given year; a later report of the same year replaces the earlier.
    void addCentres(int year, const QList<CentreOwnership> &centres);
    void addSummary(const GameSummary &summary);

    const QStringList &seats() const { return m_seats; }
    // The counts of the latest report; all 0 before the first.
    PowerCounts centres() const { return m_history.isEmpty() ? PowerCounts{} : m_history.last().centres; }
    // One entry per year that had a report, in the order of the years.
    const QList<YearCentres> &history() const { return m_history; }
    // The name and version that the power's bot sent ("Alpha 1.0"); empty until the summary.
    QString player(int power) const;

private:
    QStringList m_seats;
    QList<YearCentres> m_history;
    std::array<QString, kPowers> m_players;
};
