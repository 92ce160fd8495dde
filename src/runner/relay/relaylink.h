#pragma once

#include "runner/relay/seatledger.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <array>

// One connection of a bot, passed on to the server byte for byte: every byte that arrives on
// one side is written to the other at once, in order and unchanged. The bot's first bytes wait
// in its socket until the connection to the server is made. When one side closes, what it sent
// is passed on and then the other side is closed too. A side that does not read holds the
// other back: its bytes stop being read, so the sender's own socket fills, as it would if the
// two were connected directly.
class RelayLink : public QObject
{
    Q_OBJECT
public:
    // Takes the bot's socket over and connects to the server at once.
    RelayLink(QTcpSocket *bot, const QString &serverHost, quint16 serverPort, QObject *parent = nullptr);

    // Bytes written towards a side that it has not taken yet.
    qint64 pendingTowards(Direction towards) const;
    // Passes on at once what has already arrived on either side, without waiting for more.
    void readWaiting();
    // Closes both sides now, without passing anything more on.
    void abort();

Q_SIGNALS:
    // Bytes passed on, after they were written to the other side.
    void forwarded(Direction from, const QByteArray &bytes);
    // Both sides are closed; closedBy says which closed first.
    void finished(Direction closedBy);
    // The server could not be reached; the bot's connection is closed.
    void serverUnreachable(const QString &reason);

private:
    QTcpSocket &socketOf(Direction side);
    void forward(Direction from);
    void onClosed(Direction side);
    void onServerError(QAbstractSocket::SocketError error);
    void checkFinished();

    QTcpSocket *m_bot;
    QTcpSocket m_server;
    bool m_serverIn = false;
    bool m_closing = false;
    Direction m_closedBy = Direction::FromBot;
    bool m_finished = false;
    std::array<bool, 2> m_forwarding{};
};
