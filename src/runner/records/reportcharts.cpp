/*
 * Builds pieces of HTML and SVG as strings: escaped text, bars for means with their intervals,
 * colours, and a chart of centres by year. Bars are comparable only when they share an axis, so
 * barAxis() is worked out over all the intervals of a group and its result is handed to each
 * intervalBar() call. The SVG pieces carry class names for most of their styling.
 */
#include "runner/records/reportcharts.h"

#include "model/printable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The bar sizes are doubles, which keeps the divisions that place its parts out of integer
// arithmetic.
constexpr double kBarWidth = 200;
constexpr double kBarHeight = 16;
constexpr int kChartWidth = 240;
constexpr int kChartHeight = 120;
constexpr int kChartMargin = 18; // room for the axis labels
constexpr int kSoloCentres = 18;

// QString::number writes a decimal point whatever the system's locale, as SVG coordinates need.
QString number(double value)
{
    return QString::number(value, 'f', 1);
}

QString score(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

QString htmlText(const QString &text)
{
    QString escaped = printableText(text).toHtmlEscaped();
    // toHtmlEscaped() leaves the apostrophe alone. Replacing it must come after the escaping, or
    // the "&" of "&#39;" would be escaped in turn.
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

QString htmlText(const QByteArray &bytes)
{
    return htmlText(QString::fromUtf8(printableBytes(bytes)));
}

// The range that holds every mean and every known interval, widened a little at both ends. Where
// the method is None, low and high are ignored and only the mean counts.
BarAxis barAxis(const QList<MeanInterval> &intervals)
{
    if (intervals.isEmpty())
        return {};
    double low = intervals.first().mean;
    double high = low;
    for (const MeanInterval &interval : intervals) {
        low = std::min(
            {low, interval.mean, interval.method == IntervalMethod::None ? interval.mean : interval.low});
        high = std::max(
            {high, interval.mean, interval.method == IntervalMethod::None ? interval.mean : interval.high});
    }
    // Values from 2 to 6 give a pad of 0.2 and an axis from 1.8 to 6.2. When all values are equal,
    // the fixed 0.5 keeps the axis from having no width, which intervalBar() would divide by.
    const double pad = high > low ? (high - low) * 0.05 : 0.5;
    return {low - pad, high + pad};
}

QString intervalBar(const MeanInterval &interval, const BarAxis &axis)
{
    // On an axis from 1.8 to 6.2, a mean of 4 lands at 2.2 / 4.4 * 200, the middle of the bar at
    // 100.0.
    const auto x = [&axis](double value) {
        return number((value - axis.low) / (axis.high - axis.low) * kBarWidth);
    };
    const bool known = interval.method != IntervalMethod::None;
    QString label = QStringLiteral("mean ") + score(interval.mean);
    if (known)
        label += QStringLiteral(", 95 % from ") + score(interval.low) + QStringLiteral(" to ") +
                 score(interval.high);
    QString svg = QStringLiteral("<svg class=\"bar\" viewBox=\"0 0 %1 %2\" role=\"img\" aria-label=\"%3\">")
                      .arg(kBarWidth)
                      .arg(kBarHeight)
                      .arg(label);
    svg += QStringLiteral("<line class=\"axis\" x1=\"0\" y1=\"%1\" x2=\"%2\" y2=\"%1\"/>")
               .arg(kBarHeight / 2)
               .arg(kBarWidth);
    if (known)
        svg += QStringLiteral("<rect class=\"span\" x=\"%1\" y=\"4\" width=\"%2\" height=\"8\" rx=\"2\"/>")
                   .arg(x(interval.low),
                        number((interval.high - interval.low) / (axis.high - axis.low) * kBarWidth));
    // The dot comes after the span because SVG paints in order, and the span would otherwise cover
    // it.
    svg += QStringLiteral("<circle class=\"mean\" cx=\"%1\" cy=\"%2\" r=\"4\"/></svg>")
               .arg(x(interval.mean))
               .arg(kBarHeight / 2);
    return svg;
}

// Expects a likelihood from 0 to 1. At 0.75 the shade is 80, giving rgb(175,255,175); at 0.25 it
// is 80 again, but red stays full: rgb(255,175,175).
QString superiorityColour(double likelihood)
{
    // The same shading as the Standings page: white at 0.5, to (95, 255, 95) or (255, 95, 95).
    const int shade = static_cast<int>(std::abs(likelihood - 0.5) * 2 * 160);
    const int r = likelihood >= 0.5 ? 255 - shade : 255;
    const int g = likelihood >= 0.5 ? 255 : 255 - shade;
    return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(255 - shade);
}

// The lightness runs from 95 % at low to 50 % at high. With no spread between low and high the
// share is 0.5, which gives 72 %. The value is not clamped, so it should lie within the two
// bounds.
QString heatColour(double value, double low, double high)
{
    const double share = high > low ? (value - low) / (high - low) : 0.5;
    // From a pale to a deep orange: the lightness falls as the value rises.
    return QStringLiteral("hsl(30,90%,%1%)").arg(95 - static_cast<int>(std::lround(share * 45)));
}

// Powers count from 1, hence the step down for the index; any number outside the range gives
// black.
QString powerHtmlColour(int power)
{
    static const std::array<const char *, kPowers> colours = {"#c81e1e", "#141e8c", "#46a0e6", "#464646",
                                                              "#1e9628", "#8c3caa", "#d7aa00"};
    return power >= 1 && power <= kPowers ? QString::fromLatin1(colours.at(static_cast<size_t>(power - 1)))
                                          : QStringLiteral("#000000");
}

QString centresChart(const QList<YearCentres> &history)
{
    // Starting at the solo count keeps the solo line inside the plot and the divisor in y above
    // zero, even without any history.
    int most = kSoloCentres;
    for (const YearCentres &year : history)
        most = std::max(most, *std::max_element(year.centres.begin(), year.centres.end()));
    const int plotWidth = kChartWidth - 2 * kChartMargin;
    const int plotHeight = kChartHeight - 2 * kChartMargin;
    // Spreads the years evenly over the plot, which is 204 wide: of five years, the second stands
    // at 18 + 51 = 69. A single year goes in the middle, at 120, since dividing by size - 1 would
    // be a division by zero.
    const auto x = [&](qsizetype index) {
        return history.size() > 1 ? kChartMargin + double(index) * plotWidth / double(history.size() - 1)
                                  : kChartMargin + plotWidth / 2.0;
    };
    // SVG counts y downwards, so the value is subtracted: with most at 18, no centres lie at 102,
    // 9 at 60 and 18 at 18.
    const auto y = [&](int centres) {
        return kChartMargin + plotHeight - double(centres) * plotHeight / most;
    };
    QString svg = QStringLiteral("<svg class=\"centres\" viewBox=\"0 0 %1 %2\" role=\"img\" "
                                 "aria-label=\"centres by year\">")
                      .arg(kChartWidth)
                      .arg(kChartHeight);
    svg += QStringLiteral("<line class=\"axis\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>")
               .arg(kChartMargin)
               .arg(y(0))
               .arg(kChartMargin + plotWidth);
    svg += QStringLiteral("<line class=\"solo\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>")
               .arg(kChartMargin)
               .arg(number(y(kSoloCentres)))
               .arg(kChartMargin + plotWidth);
    svg +=
        QStringLiteral("<text x=\"2\" y=\"%1\">%2</text>").arg(number(y(kSoloCentres) + 4)).arg(kSoloCentres);
    // first() and last() need an entry, so an empty history gets no year labels.
    if (!history.isEmpty()) {
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
                   .arg(kChartMargin)
                   .arg(kChartHeight - 4)
                   .arg(history.first().year);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>")
                   .arg(kChartMargin + plotWidth)
                   .arg(kChartHeight - 4)
                   .arg(history.last().year);
    }
    // Later powers are drawn over earlier ones, so where two lines coincide the higher-numbered
    // power is the one seen.
    for (int power = 1; power <= kPowers; ++power) {
        QStringList points;
        for (qsizetype i = 0; i < history.size(); ++i)
            points << number(x(i)) + QLatin1Char(',') +
                          number(y(history.at(i).centres.at(static_cast<size_t>(power - 1))));
        svg += QStringLiteral("<polyline points=\"%1\" stroke=\"%2\"/>")
                   .arg(points.join(QLatin1Char(' ')), powerHtmlColour(power));
    }
    return svg + QStringLiteral("</svg>");
}
