#include "runner/relay/attribution.h"
#include "runner/relay/seatledger.h"
#include "runner/relay/seatrelay.h"
#include "support/daidemessages.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

using daidetest::dm;
using daidetest::Tokens;

namespace {

constexpr quint16 Open = 0x4000;
constexpr quint16 Close = 0x4001;
constexpr quint16 AUS = 0x4100;
constexpr quint16 ENG = 0x4101;
constexpr quint16 ITA = 0x4104;
constexpr quint16 AMY = 0x4200;
constexpr quint16 FLT = 0x4201;
constexpr quint16 CCD = 0x4800;
constexpr quint16 HLO = 0x4804;
constexpr quint16 MIS = 0x480B;
constexpr quint16 NME = 0x480C;
constexpr quint16 NOT = 0x480D;
constexpr quint16 SUB = 0x4818;
constexpr quint16 HLD = 0x4322;
constexpr quint16 MRT = 0x4904;
constexpr quint16 LVL = 0x4903;
constexpr quint16 SCO = 0x4815;
constexpr quint16 VIE = 0x5500;
constexpr quint16 LON = 0x5501;
constexpr quint16 ROM = 0x5502;
constexpr quint16 NAP = 0x5503;
constexpr quint8 SPR = 0;
constexpr quint8 SUM = 1;
constexpr quint8 FAL = 2;
constexpr quint8 WIN = 4;

QByteArray hello(quint16 power)
{
    return dm(Tokens{HLO, Open, power, Close, Open, 1234, Close, Open, Open, LVL, 0, Close, Close});
}

QByteArray name(const QByteArray &who, const QByteArray &version)
{
    return dm(Tokens{NME, Open} + daidetest::text(who) + Tokens{Close, Open} + daidetest::text(version) +
              Tokens{Close});
}

QByteArray submission(quint16 power, quint16 province)
{
    return dm(Tokens{SUB, Open, Open, power, AMY, province, Close, HLD, Close});
}

Tokens unit(quint16 power, quint16 kind, quint16 province)
{
    return {Open, power, kind, province, Close};
}

// One message of a seat's conversation, and which way it went.
struct Said
{
    Direction from = Direction::FromServer;
    QByteArray message;
    qint64 atMs = 0;
};

Said server(const QByteArray &message, qint64 atMs = 0)
{
    return {Direction::FromServer, message, atMs};
}
Said bot(const QByteArray &message, qint64 atMs = 0)
{
    return {Direction::FromBot, message, atMs};
}

// The bot's end: connects to the relay and keeps every byte that comes.
struct BotEnd
{
    QTcpSocket socket;
    QByteArray received;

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
        socket.flush();
    }
};

// The server's end: every connection the relay makes, with what came on it.
class ServerEnd : public QObject
{
public:
    struct Peer
    {
        QTcpSocket *socket = nullptr;
        QByteArray received;
        bool closed = false;
    };

    ServerEnd()
    {
        m_listener.listen(QHostAddress::LocalHost, 0);
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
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
    QTcpServer m_listener;
};

QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(QList<Said>)
Q_DECLARE_METATYPE(QList<SeatState>)

namespace {

// Seven relayed seats, AUS in seat 1 to TUR in seat 7, each with its orders in.
QList<SeatState> sevenOrdered()
{
    QList<SeatState> seats;
    for (int seat = 1; seat <= 7; ++seat) {
        SeatState state;
        state.seat = seat;
        state.bot = QStringLiteral("Bot%1").arg(seat);
        state.relayed = true;
        state.facts.power = quint8(seat - 1);
        state.facts.connections = 1;
        state.facts.openLinks = 1;
        state.facts.ordersDue = true;
        state.facts.ordersSent = true;
        seats.append(state);
    }
    return seats;
}

QList<SeatState> changed(QList<SeatState> seats, int seat, const std::function<void(SeatState &)> &change)
{
    change(seats[seat - 1]);
    return seats;
}

} // namespace

// The relay between a bot and its server: what passes through it, and what it learns on the side.
class TestRelay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ledger_learns_the_seat_from_its_messages_data();
    void ledger_learns_the_seat_from_its_messages();
    void a_stall_names_who_held_the_turn_up_data();
    void a_stall_names_who_held_the_turn_up();
    void bytes_pass_unchanged_and_in_order_data();
    void bytes_pass_unchanged_and_in_order();
    void a_close_passes_on_after_the_last_bytes_data();
    void a_close_passes_on_after_the_last_bytes();
    void a_bot_that_connects_twice_gets_two_connections();
    void a_bot_that_does_not_read_holds_the_server_back();
    void an_unreachable_server_closes_the_bot();
};

void TestRelay::ledger_learns_the_seat_from_its_messages_data()
{
    QTest::addColumn<QList<Said>>("conversation");
    QTest::addColumn<int>("power"); // -1 for none
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("awaits");
    QTest::addColumn<QList<qint64>>("delays");
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("disorders");

    const QByteArray spring = daidetest::now(SPR, 1901, unit(ITA, AMY, ROM) + unit(AUS, FLT, VIE));
    const QByteArray fall = daidetest::now(FAL, 1901, unit(ITA, AMY, ROM) + unit(AUS, FLT, VIE));
    const QByteArray itaNone = daidetest::now(SPR, 1901, unit(AUS, FLT, VIE));
    const QByteArray retreat = daidetest::now(
        SUM, 1901, unit(AUS, FLT, VIE) + Tokens{Open, ITA, AMY, ROM, MRT, Open, NAP, Close, Close});
    const QByteArray otherRetreats = daidetest::now(
        SUM, 1901, unit(ITA, AMY, ROM) + Tokens{Open, AUS, AMY, VIE, MRT, Open, NAP, Close, Close});
    const QByteArray winter = daidetest::now(WIN, 1901, unit(ITA, AMY, ROM));
    const QByteArray twoCentres = dm(Tokens{SCO, Open, ITA, ROM, NAP, Close, Open, ENG, LON, Close});
    const QByteArray oneCentre = dm(Tokens{SCO, Open, ITA, ROM, Close, Open, ENG, LON, NAP, Close});
    const QByteArray nothingMissing = dm(Tokens{MIS});
    const QByteArray stillMissing = dm(Tokens{MIS, Open, ITA, AMY, ROM, Close});
    const QByteArray itaDisorder = dm(Tokens{CCD, Open, ITA, Close});
    const QByteArray engDisorder = dm(Tokens{CCD, Open, ENG, Close});
    const QByteArray itaBack = dm(Tokens{NOT, Open, CCD, Open, ITA, Close, Close});
    const QByteArray cutName = dm(Tokens{NME, Open} + daidetest::text("Dumb") + Tokens{Close, Open});

    QTest::newRow("nothing said") << QList<Said>{} << -1 << QByteArray() << false << QList<qint64>{} << 0
                                  << 0;
    QTest::newRow("name and power") << QList<Said>{bot(name("DumbBot", "8~3")), server(hello(ITA))} << 4
                                    << QByteArray("DumbBot/8~3") << false << QList<qint64>{} << 0 << 0;
    QTest::newRow("a cut name is no name") << QList<Said>{bot(cutName), server(hello(ITA))} << 4
                                           << QByteArray() << false << QList<qint64>{} << 0 << 0;
    QTest::newRow("the first name counts") << QList<Said>{bot(name("A", "1")), bot(name("B", "2"))} << -1
                                           << QByteArray("A/1") << false << QList<qint64>{} << 0 << 0;
    QTest::newRow("orders due in spring") << QList<Said>{server(hello(ITA)), server(spring, 100)} << 4
                                          << QByteArray() << true << QList<qint64>{} << 0 << 0;
    QTest::newRow("orders sent, timed from the turn")
        << QList<Said>{server(hello(ITA)),
                       server(spring, 100),
                       bot(submission(ITA, ROM), 350),
                       bot(submission(ITA, ROM), 400),
                       server(fall, 1000),
                       bot(submission(ITA, ROM), 1010)}
        << 4 << QByteArray() << false << QList<qint64>{250, 10} << 0 << 0;
    QTest::newRow("the server says some are missing after the SUB")
        << QList<Said>{server(hello(ITA)), server(spring), bot(submission(ITA, ROM)), server(stillMissing)}
        << 4 << QByteArray() << true << QList<qint64>{0} << 1 << 0;
    QTest::newRow("the server says nothing is missing")
        << QList<Said>{server(hello(ITA)), server(spring), server(stillMissing), bot(submission(ITA, ROM)),
                       server(nothingMissing)}
        << 4 << QByteArray() << false << QList<qint64>{0} << 1 << 0;
    QTest::newRow("no units, no orders due") << QList<Said>{server(hello(ITA)), server(itaNone)} << 4
                                             << QByteArray() << false << QList<qint64>{} << 0 << 0;
    QTest::newRow("a dislodged unit must retreat") << QList<Said>{server(hello(ITA)), server(retreat)} << 4
                                                   << QByteArray() << true << QList<qint64>{} << 0 << 0;
    QTest::newRow("another power's retreat asks nothing")
        << QList<Said>{server(hello(ITA)), server(otherRetreats)} << 4 << QByteArray() << false
        << QList<qint64>{} << 0 << 0;
    QTest::newRow("a winter build is due")
        << QList<Said>{server(hello(ITA)), server(twoCentres), server(winter)} << 4 << QByteArray() << true
        << QList<qint64>{} << 0 << 0;
    QTest::newRow("a winter with as many units as centres")
        << QList<Said>{server(hello(ITA)), server(oneCentre), server(winter)} << 4 << QByteArray() << false
        << QList<qint64>{} << 0 << 0;
    QTest::newRow("a new turn wants new orders")
        << QList<Said>{server(hello(ITA)), server(spring), bot(submission(ITA, ROM)), server(fall)} << 4
        << QByteArray() << true << QList<qint64>{0} << 0 << 0;
    QTest::newRow("civil disorder of its own power only")
        << QList<Said>{server(hello(ITA)), server(itaDisorder), server(engDisorder), server(itaBack)} << 4
        << QByteArray() << false << QList<qint64>{} << 0 << 1;
    QTest::newRow("orders the bot sends the wrong way are not its orders")
        << QList<Said>{server(hello(ITA)), server(spring), server(submission(ITA, ROM))} << 4 << QByteArray()
        << true << QList<qint64>{} << 0 << 0;
}

void TestRelay::ledger_learns_the_seat_from_its_messages()
{
    QFETCH(QList<Said>, conversation);
    QFETCH(int, power);
    QFETCH(QByteArray, sent);
    QFETCH(bool, awaits);
    QFETCH(QList<qint64>, delays);
    QFETCH(int, missing);
    QFETCH(int, disorders);

    SeatLedger ledger;
    for (const Said &said : conversation)
        ledger.take(said.from, said.message, said.atMs);
    const SeatFacts &facts = ledger.facts();
    QCOMPARE(facts.power ? int(*facts.power) : -1, power);
    QCOMPARE(facts.sent ? facts.sent->name + '/' + facts.sent->version : QByteArray(), sent);
    QCOMPARE(awaitsOrders(facts), awaits);
    QCOMPARE(facts.orderDelaysMs, delays);
    QCOMPARE(facts.missingNotices, missing);
    QCOMPARE(facts.civilDisorders, disorders);
}

void TestRelay::a_stall_names_who_held_the_turn_up_data()
{
    QTest::addColumn<QList<SeatState>>("seats");
    QTest::addColumn<QString>("text"); // empty: the relays cannot tell
    QTest::addColumn<QString>("brief");

    const auto owes = [](SeatState &seat) { seat.facts.ordersSent = false; };
    const auto deaf = [](SeatState &seat) { seat.pendingForBot = 4096; };
    const auto left = [](SeatState &seat) {
        seat.facts.disconnected = true;
        seat.facts.openLinks = 0;
    };
    const auto direct = [](SeatState &seat) { seat.relayed = false; };
    QTest::newRow("every order in") << sevenOrdered() << "nobody was missing orders: the server stalled"
                                    << "Server Stalled";
    QTest::newRow("two owe orders") << changed(changed(sevenOrdered(), 5, owes), 7, owes)
                                    << "no orders from ITA (seat 5, bot \"Bot5\"), TUR (seat 7, bot \"Bot7\")"
                                    << "No Orders From ITA, TUR";
    QTest::newRow("a seat whose power is not known yet") << changed(sevenOrdered(), 2,
                                                                    [](SeatState &seat) {
                                                                        seat.facts.power.reset();
                                                                        seat.facts.ordersDue = false;
                                                                        seat.exited = true;
                                                                    })
                                                         << "gone from the game: seat 2 (bot \"Bot2\")"
                                                         << "Gone: seat 2";
    QTest::newRow("one not reading, one gone, one owing")
        << changed(changed(changed(sevenOrdered(), 1, deaf), 2, left), 3, owes)
        << "no orders from FRA (seat 3, bot \"Bot3\"); not reading what the server sends: AUS (seat 1, bot "
           "\"Bot1\"); gone from the game: ENG (seat 2, bot \"Bot2\")"
        << "No Orders From FRA; Not Reading: AUS; Gone: ENG";
    QTest::newRow("a bot that connected again is not gone")
        << changed(sevenOrdered(), 4, [](SeatState &seat) { seat.facts.disconnected = true; })
        << "nobody was missing orders: the server stalled"
        << "Server Stalled";
    QTest::newRow("a seat without a relay clears nobody")
        << changed(sevenOrdered(), 6, direct) << QString() << QString();
    QTest::newRow("a seat without a relay is never blamed")
        << changed(changed(sevenOrdered(), 6, direct), 6, owes) << QString() << QString();
}

void TestRelay::a_stall_names_who_held_the_turn_up()
{
    QFETCH(QList<SeatState>, seats);
    QFETCH(QString, text);
    QFETCH(QString, brief);
    const std::optional<Stall> stall = attributeStall(seats);
    QCOMPARE(stall ? stall->text : QString(), text);
    QCOMPARE(stall ? stall->brief : QString(), brief);
}

void TestRelay::bytes_pass_unchanged_and_in_order_data()
{
    // Each write goes from the bot (odd rows of the list: bot, server, bot, ...) or the server.
    QTest::addColumn<QList<QByteArray>>("fromBot");
    QTest::addColumn<QList<QByteArray>>("fromServer");

    const QByteArray nme = name("DumbBot", "8~3");
    const QByteArray hlo = hello(ITA);
    QTest::newRow("one message each way") << QList<QByteArray>{nme} << QList<QByteArray>{hlo};
    QTest::newRow("messages cut inside the header and the body")
        << QList<QByteArray>{nme.left(1), nme.mid(1, 5), nme.mid(6)}
        << QList<QByteArray>{hlo.left(3), hlo.mid(3)};
    QTest::newRow("many messages in one write")
        << QList<QByteArray>{nme.repeated(50)} << QList<QByteArray>{hlo.repeated(200)};
    QTest::newRow("bytes that are no DAIDE at all")
        << QList<QByteArray>{everyByteValue(), QByteArray("\xFF\xFF\xFF\xFF", 4)}
        << QList<QByteArray>{everyByteValue().repeated(3)};
    QTest::newRow("a header that promises more than comes")
        << QList<QByteArray>{QByteArray::fromHex("0200FFFF480E"), nme} << QList<QByteArray>{hlo};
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
        if (i > 0 && i < fromBot.size())
            botEnd.send(fromBot.at(i));
        if (i < fromServer.size())
            serverEnd.send(0, fromServer.at(i));
    }
    const QByteArray botBytes = fromBot.join();
    const QByteArray serverBytes = fromServer.join();
    QTRY_COMPARE_WITH_TIMEOUT(serverEnd.peers.at(0)->received.size(), botBytes.size(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(botEnd.received.size(), serverBytes.size(), 20000);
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
    QSignalSpy ended(&relay, &SeatRelay::linkEnded);
    BotEnd botEnd(relay.port());
    bool botClosed = false;
    connect(&botEnd.socket, &QTcpSocket::disconnected, this, [&botClosed] { botClosed = true; });
    QTRY_COMPARE(serverEnd.peers.size(), size_t(1));
    const QByteArray last = everyByteValue().repeated(botHoldsBack ? 64 * 1024 : 4 * 1024);
    if (botHoldsBack) {
        botEnd.socket.setReadBufferSize(1024);
        disconnect(&botEnd.socket, &QTcpSocket::readyRead, nullptr, nullptr);
        serverEnd.send(0, last);
        serverEnd.peers.at(0)->socket->disconnectFromHost();
        QTest::qWait(200);
        botEnd.socket.setReadBufferSize(0);
        connect(&botEnd.socket, &QTcpSocket::readyRead, this,
                [&botEnd] { botEnd.received += botEnd.socket.readAll(); });
        botEnd.received += botEnd.socket.readAll();
        QTRY_VERIFY_WITH_TIMEOUT(botClosed, 20000);
        QVERIFY(botEnd.received == last);
    } else if (botCloses) {
        botEnd.send(last);
        botEnd.socket.disconnectFromHost();
        QTRY_VERIFY(serverEnd.peers.at(0)->closed);
        QVERIFY(serverEnd.peers.at(0)->received == last);
    } else {
        serverEnd.send(0, last);
        serverEnd.peers.at(0)->socket->disconnectFromHost();
        QTRY_VERIFY(botClosed);
        QVERIFY(botEnd.received == last);
    }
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
    disconnect(&botEnd.socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray flood = everyByteValue().repeated(256 * 1024); // 64 MiB
    serverEnd.peers.at(0)->socket->write(flood);
    // The relay takes what the systems' buffers and its own high-water mark allow, then the
    // rest stays with the server.
    QTest::qWait(500);
    QVERIFY(relay.pendingForBot() > 0);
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
    QCOMPARE(unreachable.size(), 1);
    QTRY_COMPARE(relay.facts().openLinks, 0);
}

QTEST_GUILESS_MAIN(TestRelay)
#include "tst_relay.moc"
