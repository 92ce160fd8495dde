#pragma once

#include "runner/game/livegame.h"

#include <QWidget>

// A line chart of every power's supply centres by year in the current game, one line per power in
// the power's usual colour, with a legend.
class CentresChart : public QWidget
{
    Q_OBJECT
public:
    explicit CentresChart(QWidget *parent = nullptr);

    void setHistory(const QList<YearCentres> &history);
    const QList<YearCentres> &history() const { return m_history; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawAxes(QPainter &painter, const QRect &plot, int firstYear, int lastYear, int top) const;
    void drawLines(QPainter &painter, const QRect &plot, int firstYear, int lastYear, int top) const;
    void drawLegend(QPainter &painter, const QRect &area) const;

    QList<YearCentres> m_history;
};

// The colour a power is drawn in: Austria red, England navy, France blue, Germany dark grey,
// Italy green, Russia purple, Turkey dark gold.
QColor powerColour(int power);
