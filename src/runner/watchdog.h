#pragma once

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
    void arm(double seconds);
    void disarm();
    bool isArmed() const { return tim.isActive(); }
    int interval() const { return tim.interval(); }

    // Milliseconds for a time in seconds, rounded half to even and clamped; 0 means off.
    static int milliseconds(double seconds);

Q_SIGNALS:
    void expired();

private:
    QTimer tim;
};
