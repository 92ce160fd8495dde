#pragma once

#include <QWidget>

class WholeNumberBox;

// The spin button attached to a whole-number box. It holds the box's bounds, the one
// place where they are set, and steps the box's number by one within them.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(qint64 minimum, qint64 maximum, QWidget *parent = nullptr);

    void attach(WholeNumberBox *box);
    qint64 Min() const { return m_min; }
    qint64 Max() const { return m_max; }

    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

private:
    void step(int direction);

    const qint64 m_min;
    const qint64 m_max;
    WholeNumberBox *m_box = nullptr;
};
