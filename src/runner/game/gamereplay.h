#pragma once

#include "daide/reports.h"
#include "runner/game/livegame.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A finished game read back from its record (games/round<r>-game<g>-try<t>.daide), turn by
// turn: what the Game page shows at each turn, as it showed it while the game was played.
class GameReplay
{
public:
    // The ownership reports in the record's order, each in the year of the latest turn before
    // it (1900 before the first), as centers.txt records them.
    struct CentreReport
    {
        int year = 1900;
        QList<CentreOwnership> centres;
    };

    // Empty, with *error saying why, when the file cannot be read or holds no line of a record.
    static std::optional<GameReplay> read(const QString &path, QString *error);

    // "Start" (before the first turn), then each turn ("Spring 1901"), then "Summary" when the
    // game had one.
    QStringList steps() const;
    // The game as it stood at a step: the line-up, and the centres reported up to then.
    LiveGame gameAt(int step) const;
    const QList<CentreReport> &centreReports() const { return m_reports; }

private:
    struct Step
    {
        QString name;
        qsizetype reports = 0; // centre reports seen up to this step
    };

    void add(const QByteArray &message);

    QStringList m_seats;
    QList<CentreReport> m_reports;
    QList<Step> m_steps{{QStringLiteral("Start"), 0}};
    std::optional<GameSummary> m_summary;
    int m_year = 1900;
};
