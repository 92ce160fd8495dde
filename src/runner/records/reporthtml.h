#pragma once

#include "runner/records/reportcontents.h"

#include <QByteArray>
#include <QString>

// report.html: one self-contained page, UTF-8, that needs nothing from outside itself. Its content
// security policy forbids every fetch and script, the charts are inline SVG, and every text that
// came from outside (bot names and versions, problem lines, the tournament's name) is escaped.
// Sections: the standings with their intervals drawn as bars, the likelihood of superiority as a
// coloured grid, the record by power as a heat map, the centres by year of every game, each
// configured bot's failed tries, and the problems. It reads on a narrow screen (wide tables scroll) and
// prints on paper.
QByteArray reportHtml(const ReportContents &contents);

// Replaces report.html in the folder in one step, written to the disk piece by piece (a game's
// figure at a time) so that the report, which grows with every game, is never held whole in
// memory; on failure the old one stays and *error says why.
bool writeReport(const QString &folder, const ReportContents &contents, QString *error);
