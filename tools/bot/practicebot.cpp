#include "practicebot.h"

#include "common/wire.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace wire;

namespace {

// Retried soon: the server was started a moment before the bot and is about to listen.
constexpr int kRetryMs = 10;
constexpr int kSpinSliceMs = 50;

} // namespace

PracticeBot::PracticeBot(const BotOptions &options, QObject *parent) : QObject(parent), m_options(options)
{
    connect(&m_socket, &QTcpSocket::connected, this, &PracticeBot::onConnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &PracticeBot::onError);
    connect(&m_socket, &QTcpSocket::readyRead, this, &PracticeBot::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &PracticeBot::onDisconnected);
}

void PracticeBot::start()
{
    m_sinceStart.start();
    if (m_options.spin)
        QTimer::singleShot(0, this, &PracticeBot::spinOnce);
    if (!m_options.neverConnect)
        tryConnect();
}

void PracticeBot::tryConnect()
{
    m_socket.abort();
    m_socket.connectToHost(m_options.host, m_options.port);
}

void PracticeBot::onConnected()
{
    m_connected = true;
    m_reconnecting = false;
    note(QStringLiteral("connected"));
    m_socket.write(initialMessage());
}

void PracticeBot::onError(QAbstractSocket::SocketError error)
{
    if (m_connected)
        return; // a lost connection ends the bot through onDisconnected
    Q_UNUSED(error);
    // The server is usually started just before its bots, so early refusals are expected.
    if (!m_options.giveUp && m_sinceStart.elapsed() < m_options.connectTimeoutMs) {
        QTimer::singleShot(kRetryMs, this, &PracticeBot::tryConnect);
        return;
    }
    std::fprintf(stderr, "rokal-practice-bot: cannot connect to %s:%u: %s\n", qPrintable(m_options.host),
                 unsigned(m_options.port), qPrintable(m_socket.errorString()));
    QCoreApplication::exit(1);
}

void PracticeBot::onReadyRead()
{
    m_buffer += m_socket.readAll();
    while (const std::optional<QByteArray> message = takeMessage(m_buffer))
        handle(*message);
}

void PracticeBot::handle(const QByteArray &message)
{
    if (typeOf(message) == RM) {
        if (std::exchange(m_options.connectTwice, false)) {
            note(QStringLiteral("closing the first connection and connecting again"));
            m_reconnecting = true;
            m_connected = false;
            m_buffer.clear();
            m_socket.disconnectFromHost();
            QTimer::singleShot(kRetryMs, this, &PracticeBot::tryConnect);
            return;
        }
        if (!m_options.nameless)
            m_socket.write(
                diplomacy(Tokens{NME} + group(text(m_options.name)) + group(text(m_options.version))));
        return;
    }
    if (typeOf(message) != DM)
        return;
    const Tokens tokens = tokensOf(message);
    // A server sends the game only to a client that has accepted its map.
    if (!tokens.isEmpty() && tokens.first() == MAP) {
        m_socket.write(diplomacy(Tokens{YES} + group(tokens)));
        return;
    }
    // HLO ( power ) ...: the power it plays.
    if (tokens.size() >= 3 && tokens.first() == HLO && (tokens.at(2) & 0xFF00) == PowerBase) {
        m_power = tokens.at(2) & 0xFF;
        return;
    }
    if (!tokens.isEmpty() && tokens.first() == NOW) {
        onTurn(tokens);
        return;
    }
    if (tokens.size() < 3 || tokens.at(2) != NME)
        return;
    if (tokens.first() == YES) {
        note(QStringLiteral("joined as %1 %2")
                 .arg(QString::fromLatin1(m_options.name), QString::fromLatin1(m_options.version)));
        if (m_options.crashAfterJoin)
            std::abort();
    } else if (tokens.first() == REJ) {
        note(QStringLiteral("refused a seat"));
    }
}

// Holds every unit of its power in Spring and Fall, for as many turns as it is told to order.
void PracticeBot::onTurn(const Tokens &tokens)
{
    ++m_turns;
    if (m_turns == m_options.exitOnTurn) {
        note(QStringLiteral("exiting on turn %1").arg(m_turns));
        QCoreApplication::exit(1);
        return;
    }
    if (m_power < 0 || (m_options.orderTurns >= 0 && m_turns > m_options.orderTurns))
        return;
    // NOW ( season year ) ( power AMY province ) ...
    if (tokens.size() < 4 || (tokens.at(2) != SPR && tokens.at(2) != FAL))
        return;
    Tokens orders{SUB};
    for (qsizetype i = 5; i + 4 < tokens.size(); i += 5)
        if (tokens.at(i) == OpenBracket && tokens.at(i + 1) == power(m_power))
            orders += group(group(tokens.mid(i + 1, 3)) + Tokens{HLD});
    if (orders.size() > 1)
        m_socket.write(diplomacy(orders));
}

void PracticeBot::onDisconnected()
{
    if (m_reconnecting)
        return;
    if (m_options.linger) {
        note(QStringLiteral("server closed the connection; staying"));
        return;
    }
    note(QStringLiteral("server closed the connection; exiting"));
    QCoreApplication::exit(0);
}

// Burns the processor in slices, so that the bot still follows its connection while it
// looks, to anyone watching, like a bot stuck in a search.
void PracticeBot::spinOnce()
{
    QElapsedTimer slice;
    slice.start();
    volatile quint64 sink = 0;
    while (slice.elapsed() < kSpinSliceMs)
        sink = sink + 1;
    QTimer::singleShot(0, this, &PracticeBot::spinOnce);
}

void PracticeBot::note(const QString &text) const
{
    if (m_options.verbose)
        std::fprintf(stderr, "rokal-practice-bot %s: %s\n", m_options.name.constData(), qPrintable(text));
}
