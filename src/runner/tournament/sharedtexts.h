#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QSet>

// One copy of each name, version and bot text however many games' summaries carry it. Every
// summary is read afresh from the server's bytes, so without this each game kept in memory (by
// the statistics and by the report's games) would hold copies of its seven powers' texts of its
// own; shared, a game's powers hold only references, and the copies kept grow with the entrants
// of the tournament, not with its games.
class SharedTexts
{
public:
    // The summary with each of its texts replaced by the kept copy of an equal text.
    GameSummary shared(GameSummary summary);
    void clear() { m_texts.clear(); }

private:
    QByteArray shared(const QByteArray &text);

    QSet<QByteArray> m_texts;
};
