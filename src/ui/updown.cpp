/*
 * Puts an up and a down button beside a number box and writes the stepped number into it. The two
 * are linked both ways by attach, which must run before the first step.
 */
#include "ui/updown.h"

#include "ui/wholenumberbox.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(qint64 minimum, qint64 maximum, QWidget *parent)
    : QWidget(parent), m_min(minimum), m_max(maximum)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto addButton = [this, layout](Qt::ArrowType arrow, const char *name, int direction) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // Clicking a button leaves the keyboard focus in the number box.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
    };
    addButton(Qt::UpArrow, "up", +1);
    addButton(Qt::DownArrow, "down", -1);
}

void UpDown::attach(WholeNumberBox *box)
{
    m_box = box;
    box->attach(this);
}

void UpDown::step(int direction)
{
    // Held within the bounds: with a maximum of 40, a step up from 40 gives 41 and is cut back to
    // 40.
    const qint64 next = qBound(m_min, m_box->number() + direction, m_max);
    m_box->setText(QString::number(next));
}
