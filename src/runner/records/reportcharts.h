#pragma once

#include "runner/game/livegame.h"
#include "runner/tournament/meaninterval.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The drawn parts of report.html, each an inline SVG element or a CSS colour, so that the report
// needs nothing from outside the file.

// Outside text made safe inside an HTML element or a quoted attribute: & < > " ' escaped.
QString htmlText(const QString &text);
// Bytes a bot or a server sent, as text: control bytes become "?" as in the records.
QString htmlText(const QByteArray &bytes);

// The range an interval bar's axis spans: every mean and every interval end, padded a little.
struct BarAxis
{
    double low = 0;
    double high = 1;
};
BarAxis barAxis(const QList<MeanInterval> &intervals);

// A bar from the interval's low to its high end with a dot at the mean, on the axis; the dot
// alone where there is no interval.
QString intervalBar(const MeanInterval &interval, const BarAxis &axis);

// The colour behind a likelihood of superiority: white at an even chance, green above, red below.
QString superiorityColour(double likelihood);

// The colour of a heat map cell: pale for the lowest value of the map, deep for the highest.
QString heatColour(double value, double low, double high);

// "#c81e1e" and so on: the colours of the powers 1 to 7 as the window's chart draws them.
QString powerHtmlColour(int power);

// The centres of each power by year as a small line chart; years run left to right, and a dashed
// line marks the 18 centres of a solo.
QString centresChart(const QList<YearCentres> &history);
