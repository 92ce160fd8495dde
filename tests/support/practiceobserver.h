#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QTimer>

// The practice tools seen from outside, as an observer of their game sees them: the tokens the
// tests look for, the summary read back, and an observer connection of the tests' own.
namespace practicetest {

using Tokens = QList<quint16>;

inline quint16 token(const QByteArray &message, qsizetype index)
{
    const qsizetype at = 4 + 2 * index;
    return quint16(quint8(message.at(at)) << 8 | quint8(message.at(at + 1)));
}

inline Tokens tokensOf(const QByteArray &message)
{
    Tokens tokens;
    for (qsizetype i = 0; 4 + 2 * i + 1 < message.size(); ++i)
        tokens.append(token(message, i));
    return tokens;
}

inline bool isCommand(const QByteArray &message, quint16 command)
{
    return message.size() >= 6 && message.at(0) == 2 && token(message, 0) == command;
}

inline constexpr quint16 kOpen = 0x4000, kClose = 0x4001;
inline constexpr quint16 kHLO = 0x4804, kMAP = 0x4809, kNOW = 0x480E, kOBS = 0x480F, kORD = 0x4811,
                         kSCO = 0x4815, kTME = 0x481B, kYES = 0x481C, kSMR = 0x481E, kUNO = 0x490B,
                         kWIN = 0x4704;

struct Entry
{
    int power = 0;
    QByteArray name;
    QByteArray version;
    int centres = 0;
    int eliminated = 0; // 0 when the power survived
};

// The summary read token by token: SMR (season year) then (power (name) (version) centres [year]).
inline QList<Entry> readSummary(const QByteArray &message)
{
    const Tokens t = tokensOf(message);
    QList<Entry> entries;
    qsizetype i = 5;
    const auto text = [&t, &i] {
        QByteArray characters;
        for (++i; i < t.size() && t.at(i) != kClose; ++i)
            characters.append(char(t.at(i) & 0xFF));
        ++i;
        return characters;
    };
    while (i < t.size() && t.at(i) == kOpen) {
        Entry entry;
        entry.power = t.value(++i) & 0xFF;
        ++i;
        entry.name = text();
        entry.version = text();
        entry.centres = t.value(i++);
        if (t.value(i) != kClose)
            entry.eliminated = t.value(i++);
        ++i;
        entries.append(entry);
    }
    return entries;
}

inline bool hasEmptyGroup(const QByteArray &sco)
{
    const Tokens t = tokensOf(sco);
    for (qsizetype i = 2; i < t.size(); ++i)
        if (t.at(i) == kClose && t.at(i - 2) == kOpen)
            return true;
    return false;
}

// The test's side of an observer connection: IM on connecting, OBS on every RM, the map
// accepted unless told otherwise, and every whole message kept in order of arrival. Refused connections are
// retried, as Rokal's watchdog would in effect do, since the server is started just before.
class Observer : public QObject
{
public:
    explicit Observer(quint16 port, bool acceptsMap = true) : m_port(port), m_acceptsMap(acceptsMap)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_connected = true;
            m_socket.write(QByteArray::fromHex("000000040001DA10"));
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, &Observer::onReadyRead);
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
            if (!m_connected)
                QTimer::singleShot(100, this, &Observer::open);
        });
        open();
    }

    QList<QByteArray> messages;
    bool connected() const { return m_connected && !m_closed; }
    bool closed() const { return m_closed; }

    QList<QByteArray> commands(quint16 command) const
    {
        QList<QByteArray> found;
        for (const QByteArray &message : messages)
            if (isCommand(message, command))
                found.append(message);
        return found;
    }

private:
    void open()
    {
        m_socket.abort();
        m_socket.connectToHost(QHostAddress::LocalHost, m_port);
    }

    void onReadyRead()
    {
        m_buffer += m_socket.readAll();
        while (m_buffer.size() >= 4) {
            const qsizetype length = 4 + (quint8(m_buffer.at(2)) << 8 | quint8(m_buffer.at(3)));
            if (m_buffer.size() < length)
                break;
            const QByteArray message = m_buffer.left(length);
            m_buffer.remove(0, length);
            messages.append(message);
            if (message.at(0) == 1)
                m_socket.write(QByteArray::fromHex("02000002480F"));
            if (m_acceptsMap && isCommand(message, kMAP))
                m_socket.write(mapAcceptance(message));
        }
    }

    // YES ( MAP ... ) around the MAP's own parameters.
    static QByteArray mapAcceptance(const QByteArray &map)
    {
        const QByteArray body =
            QByteArray::fromHex("481C40004809") + map.mid(6) + QByteArray::fromHex("4001");
        return QByteArray::fromHex("0200") + char(body.size() >> 8) + char(body.size() & 0xFF) + body;
    }

    const quint16 m_port;
    const bool m_acceptsMap;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_connected = false;
    bool m_closed = false;
};

} // namespace practicetest
