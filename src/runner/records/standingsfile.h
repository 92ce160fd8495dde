#pragma once

#include "runner/tournament/standings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// standings.txt: a header line, then one line per entrant in rank order, CR LF after every line:
// Rank,Name,Version,Games,Solos,Draws,Survivals,Eliminations,Centres,Score
QByteArray standingsText(const QList<StandingsRow> &rows);

// A score with exactly three decimals: "0.333".
QByteArray scoreText(double score);

// One CSV field: quoted when it holds a comma or a quote, each quote doubled. A byte below 32 becomes
// "?", as in results.txt, so that every record stays on one line.
QByteArray csvField(const QByteArray &value);

// The fields of one line of CSV as csvField writes them, quotes taken off; empty when a quoted
// field is left open or runs into more than a comma.
std::optional<QList<QByteArray>> csvFields(QByteArrayView line);

// Replaces the file at path with text in one step: a reader sees the old table or the new one, never
// part of either. On failure the old file stays and *error says why.
bool writeStandingsFile(const QString &path, const QByteArray &text, QString *error);
