#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

// The game's watchdog: a one-shot countdown, armed at launch and again at every report,
// that expires when the server has gone quiet for too long.
class Watchdog : public QObject
{
    Q_OBJECT
public:
    explicit Watchdog(QObject *parent = nullptr);

    // Starts the count afresh. A time of 0 or less leaves the watchdog off: a timer of
    // interval 0 would expire at once, over and over. Times beyond the timer's range are
    // clamped to it.
    //
    // Arming comes with every report, thousands of times a second in a burst, so while the
    // count runs it only moves the count's end; the timer, when it fires before that end,
    // waits for the rest.
    void arm(double seconds);
    void disarm();
    bool isArmed() const { return tim.isActive(); }
    // The time of the last arming in milliseconds; 0 when off.
    int interval() const { return m_interval; }

    // Milliseconds for a time in seconds, rounded half to even and clamped; 0 means off.
    static int milliseconds(double seconds);

Q_SIGNALS:
    void expired();

private:
    void onTimeout();

    QTimer tim;
    QDeadlineTimer m_end;
    int m_interval = 0;
};
