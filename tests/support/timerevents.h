#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Counts the timer events the application delivers while it lives: code that waits for
// events instead of polling gets none while nothing happens. (Qt Test's own waits use none.)
class TimerEvents : public QObject
{
public:
    TimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};
