/*
 * Moves and resizes a container's controls as it grows, by watching its resize events. Each place
 * is computed afresh from the geometry recorded in follow and the total growth, so rounding does
 * not add up and shrinking back restores the layout.
 */
#include "ui/growth.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

int share(int growth, double part)
{
    return static_cast<int>(std::lround(growth * part));
}

} // namespace

GrowingPlaces::GrowingPlaces(QWidget *container, QSize least)
    : QObject(container), m_container(container), m_least(least)
{
    container->installEventFilter(this);
}

void GrowingPlaces::follow(QWidget *control, Growth growth)
{
    // The geometry is read now, so a control must be registered while it stands at its least-size
    // place.
    m_followers.push_back({control, control->geometry(), growth});
}

void GrowingPlaces::follow(std::initializer_list<QWidget *> controls, Growth growth)
{
    for (QWidget *control : controls)
        follow(control, growth);
}

void GrowingPlaces::afterPlacing(std::function<void(QSize)> step)
{
    m_afterPlacing.push_back(std::move(step));
}

bool GrowingPlaces::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        placeAll();
    return QObject::eventFilter(watched, event);
}

void GrowingPlaces::placeAll()
{
    // A container below its least size counts as not grown, so controls never shrink under their
    // recorded size.
    const QSize growth(std::max(0, m_container->width() - m_least.width()),
                       std::max(0, m_container->height() - m_least.height()));
    for (const Follower &follower : m_followers) {
        // The QPointer becomes null when its control is destroyed.
        if (!follower.control)
            continue;
        const Growth &g = follower.growth;
        follower.control->setGeometry(follower.least.left() + share(growth.width(), g.left),
                                      follower.least.top() + share(growth.height(), g.top),
                                      follower.least.width() + share(growth.width(), g.width),
                                      follower.least.height() + share(growth.height(), g.height));
    }
    for (const auto &step : m_afterPlacing)
        step(growth);
}
