/*
 * Draws the supply centre counts as a line chart with QPainter. setHistory stores the years and
 * asks for a repaint; paintEvent then derives the plot's rectangle, the range of years and the top
 * of the scale from them and from the widget's size. The axes and the lines receive the same
 * values and both place their points through pointAt, which keeps them aligned. No layout is kept
 * between paints. The history must run in ascending years, because its first and last entries give
 * the range.
 */
#include "ui/centreschart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// drawLegend spends 13 of these pixels on the colour sample and its gap, which leaves 27 for the
// three letters.
constexpr int kLegendWidth = 40;
constexpr int kMargin = 4;

// The height of the scale: the largest count rounded up to a multiple of 6, and at least the 18 of
// a solo, so that the chart shows how near each power is to winning.
int scaleTop(const QList<YearCentres> &history)
{
    int most = 0;
    for (const YearCentres &year : history)
        most = std::max(most, *std::max_element(year.centres.begin(), year.centres.end()));
    // Integer division does the rounding: 19 gives 24 / 6 * 6 = 24, while 18 gives 23 / 6 * 6 =
    // 18. An empty history leaves most at 0 and gets 18.
    return std::max(18, (most + 5) / 6 * 6);
}

QPointF pointAt(const QRect &plot, int firstYear, int lastYear, int top, int year, int count)
{
    // A range of a single year would divide by zero, hence the least divisor of 1.
    const double x =
        plot.left() + plot.width() * double(year - firstYear) / double(std::max(1, lastYear - firstYear));
    // Widget y grows downwards, so the count is taken off the bottom: with a height of 180 and a
    // top of 18, a count of 6 lies 60 pixels above it.
    const double y = plot.bottom() - plot.height() * double(count) / double(top);
    return {x, y};
}

} // namespace

QColor powerColour(int power)
{
    // Dark enough to be read on the light green of the powers' table, a contrast of at least
    // 4.5 to 1, and on the chart's white.
    static const std::array<QColor, kPowers> colours = {
        QColor(200, 30, 30), QColor(20, 30, 140),  QColor(0, 90, 200), QColor(70, 70, 70),
        QColor(20, 120, 30), QColor(140, 60, 170), QColor(140, 90, 0)};
    // Powers count from 1 and the array from 0. The range is tested first, so a number outside it
    // gives black and never reaches at().
    return power >= 1 && power <= kPowers ? colours.at(static_cast<size_t>(power - 1)) : QColor(Qt::black);
}

CentresChart::CentresChart(QWidget *parent) : QWidget(parent)
{
    // Qt then fills the widget with the palette's Window colour before paintEvent, which therefore
    // clears nothing itself.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void CentresChart::setHistory(const QList<YearCentres> &history)
{
    m_history = history;
    update();
}

void CentresChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("34")) + 4;
    const int labelHeight = fontMetrics().height();
    // Half a line of text is kept free above the plot, since the top count's label is centred on
    // its grid line, and a whole line below it for the years: together the 3 / 2 of a line taken
    // off the height.
    const QRect plot(kMargin + labelWidth, kMargin + labelHeight / 2,
                     width() - 2 * kMargin - labelWidth - kLegendWidth,
                     height() - 2 * kMargin - labelHeight * 3 / 2);
    const int firstYear = m_history.isEmpty() ? 1901 : m_history.first().year;
    // One year alone still gets a range of two, so its points lie on the left edge.
    const int lastYear = m_history.isEmpty() ? 1902 : std::max(m_history.last().year, firstYear + 1);
    const int top = scaleTop(m_history);
    drawAxes(painter, plot, firstYear, lastYear, top);
    drawLines(painter, plot, firstYear, lastYear, top);
    drawLegend(painter, QRect(plot.right() + kMargin, plot.top(), kLegendWidth, plot.height()));
}

void CentresChart::drawAxes(QPainter &painter, const QRect &plot, int firstYear, int lastYear, int top) const
{
    const int textHeight = fontMetrics().height();
    // The scale's top is a multiple of 6, so the last grid line falls exactly on it.
    for (int count = 0; count <= top; count += 6) {
        const QPointF at = pointAt(plot, firstYear, lastYear, top, firstYear, count);
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(plot.left(), at.y()), QPointF(plot.right(), at.y()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, at.y() - textHeight / 2.0, plot.left() - 3, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(count));
    }
    // Years along the bottom, thinned so that their labels do not touch.
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("19000"));
    const int span = lastYear - firstYear;
    // For example, 20 years with labels 40 wide on a plot of 300 give 800 / 300 + 1 = 3, so labels
    // stand 45 pixels apart.
    const int step = std::max(1, span * labelWidth / std::max(1, plot.width()) + 1);
    for (int year = firstYear; year <= lastYear; year += step) {
        const QPointF at = pointAt(plot, firstYear, lastYear, top, year, 0);
        painter.drawText(QRectF(at.x() - labelWidth / 2.0, plot.bottom() + 2, labelWidth, textHeight),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(year));
    }
    // Drawn after the grid so that the grey lines do not cover the frame; the pen is still black
    // from the labels.
    painter.drawRect(plot);
}

void CentresChart::drawLines(QPainter &painter, const QRect &plot, int firstYear, int lastYear, int top) const
{
    for (int power = 1; power <= kPowers; ++power) {
        QPainterPath path;
        for (const YearCentres &year : m_history) {
            const QPointF at = pointAt(plot, firstYear, lastYear, top, year.year,
                                       year.centres.at(static_cast<size_t>(power - 1)));
            // A path that began with lineTo would start with a stroke from the widget's corner at
            // 0, 0.
            if (path.elementCount() == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.setPen(QPen(powerColour(power), 2));
        painter.drawPath(path);
        // With one year the path holds a move and no stroke, so drawPath shows nothing and the
        // point is drawn by itself.
        if (m_history.size() == 1)
            painter.drawPoint(path.currentPosition());
    }
}

void CentresChart::drawLegend(QPainter &painter, const QRect &area) const
{
    const int rowHeight = fontMetrics().height() + 2;
    for (int power = 1; power <= kPowers; ++power) {
        const int y = area.top() + (power - 1) * rowHeight;
        painter.setPen(QPen(powerColour(power), 3));
        painter.drawLine(area.left(), y + rowHeight / 2, area.left() + 10, y + rowHeight / 2);
        painter.setPen(Qt::black);
        painter.drawText(QRect(area.left() + 13, y, area.width() - 13, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, powerName(power).left(3).toUpper());
    }
}
