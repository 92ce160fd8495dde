#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One line of results.txt, without its line ending (the writer adds CR LF):
// round,game,try,summary year,power,name,version,centres,elimination year, e.g.
// "1,2,1,1910,3,Alpha,1.0,7," for a survivor and "1,2,1,1910,2,Beta,2,0,1905" for an eliminated
// power. Names and versions go out byte for byte, commas included, except that a control byte
// (below 32, or 127) becomes "?": a line break inside a name would otherwise split the record.
struct ResultLine
{
    int round = 0;
    int game = 0;
    int attempt = 0;
    int year = 0;
    PowerResult result;

    bool operator==(const ResultLine &other) const;
};

QByteArray format(const ResultLine &line);

// The line as format() writes it, or nothing. As a name or a version may hold a comma, the fields
// between the power and the centres cannot be told apart: the last is taken as the version and
// the others, commas and all, as the name. Records that must know the player exactly compare the
// line with the summary that debug.txt holds for it (see resumecheck.h).
std::optional<ResultLine> parseResultLine(QByteArrayView line);

// The lines of one game's summary, each with its CR LF, in the summary's order.
QByteArray resultLines(int round, int game, int attempt, const GameSummary &summary);
