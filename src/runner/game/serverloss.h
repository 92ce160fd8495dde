#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// A server that goes away in mid-game: its exit and the close of the observer's connection,
// judged together and not at once.
//
// A server that exits just after its summary may have the summary still on its way, or still
// in the observer's buffers behind a flood of messages, so after an exit the try waits while
// the connection delivers: until it closes (everything the server sent has then been read) or
// stays silent for a grace period. A server killed outright closes its connection a moment
// before its exit can be seen, so after a close the try waits the same grace period for the
// exit, and both are reported.
class ServerLoss : public QObject
{
    Q_OBJECT
public:
    static constexpr int kGraceMs = 500;
    // However long an exited server's connection keeps delivering (a child of the server may
    // hold it open and keep writing), the try is judged after this.
    static constexpr int kMostWaitMs = 10000;

    explicit ServerLoss(QObject *parent = nullptr);

    // description: "exited with code 3", "was killed by signal 9 (Killed)".
    void serverExited(const QString &description);
    // reason: the socket's own words for the close.
    void connectionClosed(const QString &reason);
    // Bytes came on the connection: an exited server's last words are still arriving.
    void bytesArrived();
    void clear();

    const std::optional<QString> &exit() const { return m_exit; }
    const std::optional<QString> &close() const { return m_close; }

Q_SIGNALS:
    // Time to judge the try by what is known.
    void settled();

private:
    void waitOrSettle();
    void onWaited();

    std::optional<QString> m_exit;
    std::optional<QString> m_close;
    QElapsedTimer m_since;
    // Arrivals come by the thousand in a flood, so they only move the moment the wait counts
    // from; the timer, when it fires, waits for the rest.
    QElapsedTimer m_lastArrival;
    QTimer m_wait;
};
