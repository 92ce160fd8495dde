#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

// How a control follows its container when the container grows past its least size: the
// shares of the growth by which its left and top edges move and its width and height grow.
// Controls that stand together (a box and its spin button, a label and its box) take the same
// shares of moving, so they stay together.
struct Growth
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

namespace Grow {
inline constexpr Growth kFill{0, 0, 1, 1};
inline constexpr Growth kWide{0, 0, 1, 0};
inline constexpr Growth kDown{0, 1, 0, 0};
inline constexpr Growth kDownWide{0, 1, 1, 0};
} // namespace Grow

// The places of a container's controls as the container grows: at the least size every control
// stands where it was placed, and beyond it each follows its Growth.
class GrowingPlaces : public QObject
{
public:
    GrowingPlaces(QWidget *container, QSize least);

    // The control's place now is its place at the least size.
    void follow(QWidget *control, Growth growth);
    void follow(std::initializer_list<QWidget *> controls, Growth growth);
    // Runs after the controls have been placed, with the growth: for what follows the size in
    // other ways than its place, such as a grid's columns.
    void afterPlacing(std::function<void(QSize growth)> step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Follower
    {
        QPointer<QWidget> control;
        QRect least;
        Growth growth;
    };

    void placeAll();

    QWidget *m_container;
    QSize m_least;
    std::vector<Follower> m_followers;
    std::vector<std::function<void(QSize)>> m_afterPlacing;
};
