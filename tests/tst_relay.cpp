/*
 * Puts a SeatRelay between real loopback sockets and checks what gets through: the bytes, their
 * order, the close and the back-pressure. Where a server takes part, ServerEnd comes first because
 * the relay needs its port, then the relay listens, then BotEnd connects to the relay, and the
 * test waits for the relay's own connection to show up in peers. Both ends live on the test's
 * thread, so their handlers run only while a QTRY macro or qWait turns the event loop. The
 * handlers gather what arrives, and the tests compare it with what was sent and with the counts in
 * the relay's facts.
 */
#include "runner/relay/seatrelay.h"
#include "support/relaymessages.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

using namespace relaytest;

namespace {

// The bot's end: connects to the relay and keeps every byte that comes.
struct BotEnd
{
    QTcpSocket socket;
    QByteArray received;

    // The handler holds this. QTcpSocket cannot be copied or moved, so neither can BotEnd, and the
    // pointer stays good for as long as the socket can signal.
    explicit BotEnd(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Loopback connections are made by the system alone, before the relay accepts them.
        socket.waitForConnected(5000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        // Hands the bytes to the system now, as far as it takes them; what is left goes out when
        // the event loop runs.
        socket.flush();
    }
};

// The server's end: every connection the relay makes, with what came on it.
class ServerEnd : public QObject
{
public:
    struct Peer
    {
        // Not owned here: a socket from nextPendingConnection is a child of its QTcpServer and
        // goes with it.
        QTcpSocket *socket = nullptr;
        QByteArray received;
        bool closed = false;
    };

    ServerEnd()
    {
        // Port 0 lets the system pick a free port, which port() then reports, so test programs
        // running side by side do not collide.
        m_listener.listen(QHostAddress::LocalHost, 0);
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop
            // until there is none left.
            while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
                // Taken before the push, so it is the place of the new peer. The list only grows,
                // so the handlers can keep this number for good, and peers are numbered in the
                // order of their connections.
                const size_t index = peers.size();
                peers.push_back(std::make_unique<Peer>());
                peers.back()->socket = socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, index] {
                    if (reading)
                        peers.at(index)->received += peers.at(index)->socket->readAll();
                });
                connect(socket, &QTcpSocket::disconnected, this,
                        [this, index] { peers.at(index)->closed = true; });
            }
        });
    }
    quint16 port() const { return m_listener.serverPort(); }
    void send(size_t peer, const QByteArray &bytes)
    {
        peers.at(peer)->socket->write(bytes);
        peers.at(peer)->socket->flush();
    }

    std::vector<std::unique_ptr<Peer>> peers;
    bool reading = true;

private:
    // Declared after peers and therefore destroyed before it, together with its child sockets. A
    // disconnected signal sent while they go down still finds its Peer.
    QTcpServer m_listener;
};

// The 256 byte values in rising order, zero included. Repeated n times it gives n times 256 bytes,
// in which a single lost, doubled or changed byte breaks the run.
QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}
} // namespace

// The relay between a bot and its server: what passes through it, and what it keeps of the links.
class TestRelay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes_pass_unchanged_and_in_order_data();
    void bytes_pass_unchanged_and_in_order();
    void a_close_passes_on_after_the_last_bytes_data();
    void a_close_passes_on_after_the_last_bytes();
    void a_bot_that_connects_twice_gets_two_connections();
    void a_bot_that_does_not_read_holds_the_server_back();
    void an_unreachable_server_closes_the_bot();
};

void TestRelay::bytes_pass_unchanged_and_in_order_data()
{
    // Each write goes from the bot (odd rows of the list: bot, server, bot, ...) or the server.
    QTest::addColumn<QList<QByteArray>>("fromBot");
    // The two lists may differ in length; the test goes on until the longer one is used up.
    QTest::addColumn<QList<QByteArray>>("fromServer");

    const QByteArray nme = name("DumbBot", "8~3");
    const QByteArray hlo = hello(ITA);
    QTest::newRow("one message each way") << QList<QByteArray>{nme} << QList<QByteArray>{hlo};
    // The bot's message is cut after bytes 1 and 6, the server's after byte 3. With a header of
    // four bytes, the cuts at 1 and 3 fall inside it and the one at 6 falls in the body.
    QTest::newRow("messages cut inside the header and the body")
        << QList<QByteArray>{nme.left(1), nme.mid(1, 5), nme.mid(6)}
        << QList<QByteArray>{hlo.left(3), hlo.mid(3)};
    QTest::newRow("many messages in one write")
        << QList<QByteArray>{nme.repeated(50)} << QList<QByteArray>{hlo.repeated(200)};
    QTest::newRow("bytes that are no DAIDE at all")
        << QList<QByteArray>{everyByteValue(), QByteArray("\xFF\xFF\xFF\xFF", 4)}
        << QList<QByteArray>{everyByteValue().repeated(3)};
    // The length FFFF promises 65535 bytes, but two follow and then an ordinary message, far too
    // little to fill it. A relay that waited for whole messages before passing them on would hang
    // here.
    QTest::newRow("a header that promises more than comes")
        << QList<QByteArray>{QByteArray::fromHex("0200FFFF480E"), nme} << QList<QByteArray>{hlo};
    // 12 * 1024 blocks of 256 bytes are 3 MiB from the bot, and 20 * 1024 blocks are 5 MiB from
    // the server. The short message behind the 5 MiB must still come last.
    QTest::newRow("megabytes, past what the relay holds at once")
        << QList<QByteArray>{everyByteValue().repeated(12 * 1024)}
        << QList<QByteArray>{everyByteValue().repeated(20 * 1024), hlo};
}

void TestRelay::bytes_pass_unchanged_and_in_order()
{
    QFETCH(QList<QByteArray>, fromBot);
    QFETCH(QList<QByteArray>, fromServer);

    ServerEnd serverEnd;
    SeatRelay relay;
    QVERIFY(relay.listen(QStringLiteral("127.0.0.1"), serverEnd.port(), nullptr));
    BotEnd botEnd(relay.port());
    // The bot's first bytes go before the relay has reached the server: they must wait, not go.
    botEnd.send(fromBot.value(0));
    QTRY_COMPARE(serverEnd.peers.size(), size_t(1));
    for (qsizetype i = 0; i < std::max(fromBot.size(), fromServer.size()); ++i) {
        // The bot's first part went out before the loop. With three parts from the bot and two
        // from the server, the rounds send server 0, then bot 1 and server 1, then bot 2.
        if (i > 0 && i < fromBot.size())
            botEnd.send(fromBot.at(i));
        if (i < fromServer.size())
            serverEnd.send(0, fromServer.at(i));
    }
    const QByteArray botBytes = fromBot.join();
    const QByteArray serverBytes = fromServer.join();
    QTRY_COMPARE_WITH_TIMEOUT(serverEnd.peers.at(0)->received.size(), botBytes.size(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(botEnd.received.size(), serverBytes.size(), 20000);
    // The sizes agree by now, so a failure here means changed or reordered bytes.
    QVERIFY(serverEnd.peers.at(0)->received == botBytes);
    QVERIFY(botEnd.received == serverBytes);
    QCOMPARE(relay.facts().connections, 1);
}

void TestRelay::a_close_passes_on_after_the_last_bytes_data()
{
    QTest::addColumn<bool>("botCloses");
    QTest::addColumn<bool>("botHoldsBack");
    QTest::newRow("the bot closes") << true << false;
    QTest::newRow("the server closes") << false << false;
    QTest::newRow("the server closes while the bot is not reading") << false << true;
}

void TestRelay::a_close_passes_on_after_the_last_bytes()
{
    QFETCH(bool, botCloses);
    QFETCH(bool, botHoldsBack);

    ServerEnd serverEnd;
    SeatRelay relay;
    QVERIFY(relay.listen(QStringLiteral("127.0.0.1"), serverEnd.port(), nullptr));
    // The spy has to be in place before the bot connects, or an early end of the link would go
    // uncounted.
    QSignalSpy ended(&relay, &SeatRelay::linkEnded);
    BotEnd botEnd(relay.port());
    bool botClosed = false;
    connect(&botEnd.socket, &QTcpSocket::disconnected, this, [&botClosed] { botClosed = true; });
    QTRY_COMPARE(serverEnd.peers.size(), size_t(1));
    // 16 MiB for the bot that holds back, 1 MiB for the other rows.
    const QByteArray last = everyByteValue().repeated(botHoldsBack ? 64 * 1024 : 4 * 1024);
    if (botHoldsBack) {
        // With a limit of 1024 a QTcpSocket stops taking bytes from the system once that many lie
        // unread. The BotEnd handler is cut off as well, since its readAll would keep making room.
        botEnd.socket.setReadBufferSize(1024);
        disconnect(&botEnd.socket, &QTcpSocket::readyRead, nullptr, nullptr);
        serverEnd.send(0, last);
        serverEnd.peers.at(0)->socket->disconnectFromHost();
        // Time for the data and the server's close to reach the relay while the bot is stuck. The
        // relay must not let the close overtake the bytes it still holds.
        QTest::qWait(200);
        botEnd.socket.setReadBufferSize(0);
        connect(&botEnd.socket, &QTcpSocket::readyRead, this,
                [&botEnd] { botEnd.received += botEnd.socket.readAll(); });
        // readyRead announces new bytes only, so those already in the buffer are fetched by hand;
        // this also makes room for the socket to read on.
        botEnd.received += botEnd.socket.readAll();
        QTRY_VERIFY_WITH_TIMEOUT(botClosed, 20000);
        QVERIFY(botEnd.received == last);
    } else if (botCloses) {
        botEnd.send(last);
        botEnd.socket.disconnectFromHost();
        QTRY_VERIFY(serverEnd.peers.at(0)->closed);
        // No waiting here: once the close has arrived, the last bytes must already be there.
        QVERIFY(serverEnd.peers.at(0)->received == last);
    } else {
        serverEnd.send(0, last);
        serverEnd.peers.at(0)->socket->disconnectFromHost();
        QTRY_VERIFY(botClosed);
        QVERIFY(botEnd.received == last);
    }
    // The far end may see the close before the relay has finished with the link, so this waits.
    // The link ends once, and the signal names the side that closed first.
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).value<Direction>(), botCloses ? Direction::FromBot : Direction::FromServer);
    QCOMPARE(relay.facts().openLinks, 0);
    QVERIFY(relay.facts().disconnected);
}

void TestRelay::a_bot_that_connects_twice_gets_two_connections()
{
    ServerEnd serverEnd;
    SeatRelay relay;
    QVERIFY(relay.listen(QStringLiteral("127.0.0.1"), serverEnd.port(), nullptr));
    BotEnd first(relay.port());
    first.send(name("First", "1"));
    // Waiting before the second bot connects makes sure that peer 0 belongs to the first.
    QTRY_COMPARE(serverEnd.peers.size(), size_t(1));
    BotEnd second(relay.port());
    second.send(name("Second", "2"));
    QTRY_COMPARE(serverEnd.peers.size(), size_t(2));
    serverEnd.send(0, hello(AUS));
    serverEnd.send(1, hello(ENG));
    QTRY_COMPARE(first.received, hello(AUS));
    QTRY_COMPARE(second.received, hello(ENG));
    QCOMPARE(serverEnd.peers.at(0)->received, name("First", "1"));
    QCOMPARE(serverEnd.peers.at(1)->received, name("Second", "2"));
    QCOMPARE(relay.facts().connections, 2);
    QCOMPARE(relay.facts().openLinks, 2);
    // The second name has passed through by now, as the check on peer 1 shows, yet the facts still
    // hold the name from the first connection.
    QCOMPARE(relay.facts().sent->name, QByteArray("First"));
    first.socket.disconnectFromHost();
    QTRY_COMPARE(relay.facts().openLinks, 1);
    // The second connection goes on as before.
    second.send(name("Again", "3"));
    QTRY_COMPARE(serverEnd.peers.at(1)->received, name("Second", "2") + name("Again", "3"));
}

void TestRelay::a_bot_that_does_not_read_holds_the_server_back()
{
    ServerEnd serverEnd;
    SeatRelay relay;
    QVERIFY(relay.listen(QStringLiteral("127.0.0.1"), serverEnd.port(), nullptr));
    BotEnd botEnd(relay.port());
    QTRY_COMPARE(serverEnd.peers.size(), size_t(1));
    // The bot's socket reads nothing more once a little has come.
    botEnd.socket.setReadBufferSize(1024);
    // Drops the handler BotEnd made, which would empty the buffer as fast as it fills and defeat
    // the limit.
    disconnect(&botEnd.socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray flood = everyByteValue().repeated(256 * 1024); // 64 MiB
    serverEnd.peers.at(0)->socket->write(flood);
    // The relay takes what the systems' buffers and its own high-water mark allow, then the
    // rest stays with the server.
    QTest::qWait(500);
    QVERIFY(relay.pendingForBot() > 0);
    // Of 64 MiB, more than 32 must still wait in the server's socket. A relay that read without
    // limit would take them into its own memory and leave this count near zero.
    QVERIFY2(serverEnd.peers.at(0)->socket->bytesToWrite() > flood.size() / 2,
             qPrintable(QString::number(serverEnd.peers.at(0)->socket->bytesToWrite())));
    // Once the bot reads again, everything comes, in order.
    botEnd.socket.setReadBufferSize(0);
    QByteArray received;
    connect(&botEnd.socket, &QTcpSocket::readyRead, this, [&] { received += botEnd.socket.readAll(); });
    received += botEnd.socket.readAll();
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), flood.size(), 30000);
    QVERIFY(received == flood);
}

void TestRelay::an_unreachable_server_closes_the_bot()
{
    // A port that was free a moment ago: the probe listens on it, notes the number and is closed
    // at the end of its block, so a connection there is refused.
    quint16 nobody = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        nobody = probe.serverPort();
    }
    SeatRelay relay;
    QVERIFY(relay.listen(QStringLiteral("127.0.0.1"), nobody, nullptr));
    QSignalSpy unreachable(&relay, &SeatRelay::serverUnreachable);
    BotEnd botEnd(relay.port());
    bool closed = false;
    connect(&botEnd.socket, &QTcpSocket::disconnected, this, [&closed] { closed = true; });
    botEnd.send(name("Lost", "1"));
    QTRY_VERIFY(closed);
    // Checked without waiting, so the signal must have been sent by the time the bot sees its
    // connection closed.
    QCOMPARE(unreachable.size(), 1);
    QTRY_COMPARE(relay.facts().openLinks, 0);
}

QTEST_GUILESS_MAIN(TestRelay)
#include "tst_relay.moc"
