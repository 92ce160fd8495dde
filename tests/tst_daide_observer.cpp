/*
 * Runs an Observer against a real TCP peer on the local machine and checks what it answers and
 * which reports it hands on. Session joins the two ends: observer signals are logged in events and
 * messages, while the peer collects the bytes sent to it. Most tests call start(), which completes
 * the connection and the IM, then send messages and wait for the log or the received bytes to
 * reach an expected value. The remaining tests cover retrying a refused connection, closing and
 * reconnecting from inside a handler, unusable ports, and a peer that stops reading.
 */
#include "daide/observer.h"
#include "support/daidemessages.h"
#include "support/daidepeer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

const QByteArray im = QByteArray::fromHex("000000040001DA10");
const QByteArray obs = QByteArray::fromHex("02000002480F");
// An upper limit only: the waiting macros return as soon as their condition holds, so a passing
// test does not spend this time.
constexpr int waitMs = 5000;

} // namespace

// An observer and the server end of its connection, with every report the observer hands on, in order.
struct Session
{
    // These connections come before any handler that a test adds. Slots run in the order they were
    // connected, so a report is already logged when the test's own handler starts. RM and REJ add
    // no entry to messages, so its indexes can differ from those of events.
    Session()
    {
        QObject::connect(&observer, &Observer::representationReceived, [this] { events.append("RM"); });
        QObject::connect(&observer, &Observer::turnReportReceived, [this](const QByteArray &m) {
            events.append("NOW");
            messages.append(m);
        });
        QObject::connect(&observer, &Observer::centreReportReceived, [this](const QByteArray &m) {
            events.append("SCO");
            messages.append(m);
        });
        QObject::connect(&observer, &Observer::summaryReceived, [this](const QByteArray &m) {
            events.append("SMR");
            messages.append(m);
        });
        QObject::connect(&observer, &Observer::orderResultReceived, [this](const QByteArray &m) {
            events.append("ORD");
            messages.append(m);
        });
        QObject::connect(&observer, &Observer::observerRefused, [this] { events.append("REJ"); });
    }

    // Connected, with the IM already read by the server.
    bool start()
    {
        if (!server.listen())
            return false;
        observer.Connect(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        // Tests compare received() with im plus the expected answers, so the IM has to be in
        // before they go on.
        return QTest::qWaitFor([this] { return server.connected() && server.received() == im; }, waitMs);
    }

    // Must stay ahead of observer: members are built in this order and destroyed in reverse, so
    // the socket exists before the observer is given it and outlives it.
    QTcpSocket ws;
    Observer observer{ws};
    DaidePeer server;
    QStringList events;
    QList<QByteArray> messages;
};

class TestDaideObserver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and again before each data row, so no connection, pending
    // byte or logged event carries over.
    void init() { session = std::make_unique<Session>(); }
    void cleanup() { session.reset(); }

    void handshake_sends_initial_message_then_obs_for_every_rm();
    void message_split_over_arrivals_is_dispatched_once();
    void reports_in_one_arrival_are_dispatched_in_order();
    void refusal_and_order_results_are_reported();
    void map_is_accepted_with_its_own_parameters_data();
    void map_is_accepted_with_its_own_parameters();
    void unhandled_messages_do_nothing_data();
    void unhandled_messages_do_nothing();
    void bytes_arriving_inside_a_handler_are_dispatched_after_it();
    void server_that_listens_late_is_still_connected();
    void a_refusing_server_is_asked_less_and_less_often();
    void closing_in_summary_handler_drops_the_rest_of_the_arrival_data();
    void closing_in_summary_handler_drops_the_rest_of_the_arrival();
    void server_that_reads_nothing_is_given_up_past_the_bound();
    void port_that_is_no_number_never_connects_data();
    void port_that_is_no_number_never_connects();

private:
    std::unique_ptr<Session> session;
};

void TestDaideObserver::handshake_sends_initial_message_then_obs_for_every_rm()
{
    Session &s = *session;
    QVERIFY(s.start());
    QCOMPARE(s.observer.pendingBytes(), qsizetype(0));
    QCOMPARE(s.server.received(), im);

    s.server.send(daidetest::rm());
    QTRY_COMPARE_WITH_TIMEOUT(s.server.received(), im + obs, waitMs);
    QCOMPARE(s.events, QStringList{"RM"});

    s.server.send(daidetest::rm(QByteArray::fromHex("4100 4101 4102 4103")));
    // received() still holds the earlier bytes, so the second RM shows as a second OBS at the end.
    QTRY_COMPARE_WITH_TIMEOUT(s.server.received(), im + obs + obs, waitMs);
    QCOMPARE(s.events, (QStringList{"RM", "RM"}));
}

void TestDaideObserver::message_split_over_arrivals_is_dispatched_once()
{
    Session &s = *session;
    QVERIFY(s.start());
    const QByteArray now = daidetest::now(2, 1901);
    s.server.send(now.left(3));
    // Waiting for the exact count before sending more keeps TCP from merging the pieces into one
    // arrival: 3 bytes stop inside the header, and 3 + 6 = 9 stop inside the body.
    QTRY_COMPARE_WITH_TIMEOUT(s.observer.pendingBytes(), qsizetype(3), waitMs);
    s.server.send(now.mid(3, 6));
    QTRY_COMPARE_WITH_TIMEOUT(s.observer.pendingBytes(), qsizetype(9), waitMs);
    QVERIFY(s.events.isEmpty());
    // The two extra bytes begin another message; they must stay pending and not be taken as part
    // of the NOW.
    s.server.send(now.mid(9) + daidetest::dm({0x4815}).left(2));
    QTRY_COMPARE_WITH_TIMEOUT(s.events, QStringList{"NOW"}, waitMs);
    QCOMPARE(s.messages, QList{now});
    QTRY_COMPARE_WITH_TIMEOUT(s.observer.pendingBytes(), qsizetype(2), waitMs);
}

void TestDaideObserver::reports_in_one_arrival_are_dispatched_in_order()
{
    Session &s = *session;
    QVERIFY(s.start());
    const QByteArray sco = daidetest::sco({{0x4100, 0x5001}, {0x4900, 0x5102}});
    const QByteArray now = daidetest::now(0, 1902);
    const QByteArray smr = daidetest::smr(2, 1902, daidetest::sevenEntries());
    s.server.send(sco + now + smr);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    QTRY_COMPARE_WITH_TIMEOUT(s.events, (QStringList{"SCO", "NOW", "SMR"}), waitMs);
    QCOMPARE(s.messages, (QList{sco, now, smr}));
    // Reports are not answered, so the peer has nothing beyond the IM.
    QCOMPARE(s.server.received(), im);
}

void TestDaideObserver::refusal_and_order_results_are_reported()
{
    Session &s = *session;
    QVERIFY(s.start());
    const QByteArray ord = daidetest::dm({0x4811, 0x4000, 0x4700, 1901, 0x4001, 0x4000, 0x4000, 0x4100,
                                          0x4200, 0x5107, 0x4001, 0x4322, 0x4001, 0x4000, 0x4500, 0x4001});
    s.server.send(daidetest::dm({0x4814, 0x4000, 0x480F, 0x4001}) + ord);
    QTRY_COMPARE_WITH_TIMEOUT(s.events, (QStringList{"REJ", "ORD"}), waitMs);
    // The refusal is signalled without its message, so only the ORD is kept here.
    QCOMPARE(s.messages, QList{ord});
}

void TestDaideObserver::map_is_accepted_with_its_own_parameters_data()
{
    using daidetest::Tokens;
    QTest::addColumn<Tokens>("parameters");
    const auto bracketed = [](const Tokens &inside) { return Tokens{0x4000} + inside + Tokens{0x4001}; };
    QTest::newRow("standard") << bracketed(daidetest::text("STANDARD"));
    // 200 text tokens and two brackets make 202 tokens; the answer adds three before and one
    // after. That is 206 tokens or 412 bytes (0x019C), so the high byte of the length is needed
    // too.
    QTest::newRow("answer longer than 255 bytes") << bracketed(daidetest::text(QByteArray(200, 'X')));
    QTest::newRow("no parameters") << Tokens{};
    QTest::newRow("parameters kept as sent, unbalanced") << Tokens{0x4000, 0x4B41, 0x4000};
}

void TestDaideObserver::map_is_accepted_with_its_own_parameters()
{
    using daidetest::Tokens;
    QFETCH(Tokens, parameters);
    Session &s = *session;
    QVERIFY(s.start());
    s.server.send(daidetest::rm());
    s.server.send(daidetest::dm(Tokens{0x4809} + parameters));
    // The answer is YES ( MAP ... ) with the parameters copied token by token, so brackets that do
    // not balance come back as they were sent. The OBS for the RM goes out before it.
    const QByteArray answer = daidetest::dm(Tokens{0x481C, 0x4000, 0x4809} + parameters + Tokens{0x4001});
    QTRY_COMPARE_WITH_TIMEOUT(s.server.received(), im + obs + answer, waitMs);
    QCOMPARE(s.events, QStringList{"RM"});
}

void TestDaideObserver::unhandled_messages_do_nothing_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("HLO") << daidetest::dm({0x4804, 0x4000, 0x4102, 0x4001});
    QTest::newRow("OFF") << daidetest::dm({0x4810});
    QTest::newRow("MDF") << daidetest::dm({0x480A, 0x4000, 0x4100, 0x4001});
    QTest::newRow("YES (MAP) echoed") << daidetest::dm({0x481C, 0x4000, 0x4809, 0x4001});
    QTest::newRow("ORD") << daidetest::dm({0x4812, 0x4000, 0x4700, 0x07D0, 0x4001});
    QTest::newRow("OBS echoed") << daidetest::dm({0x480F});
    QTest::newRow("REJ of a name") << daidetest::dm({0x4814, 0x4000, 0x480C, 0x4001});
    // A refusal counts only when the body is exactly REJ ( OBS ); one further token makes it
    // something else.
    QTest::newRow("REJ ( OBS ) and more") << daidetest::dm({0x4814, 0x4000, 0x480F, 0x4001, 0x4000});
    QTest::newRow("first token not a command") << daidetest::dm({0x4101, 0x480E});
    QTest::newRow("DM body of one byte") << daidetest::message(2, QByteArray(1, '\x48'));
    QTest::newRow("DM with empty body") << daidetest::message(2, {});
    QTest::newRow("IM") << im;
    QTest::newRow("FM") << daidetest::message(3, {});
    QTest::newRow("EM") << daidetest::message(4, QByteArray::fromHex("0001"));
    // mid(4) removes the header, so the body alone would be a valid NOW. The message type has to
    // be checked before the first token.
    QTest::newRow("unknown type with a NOW body") << daidetest::message(7, daidetest::now(0, 1901).mid(4));
    QTest::newRow("other command, odd body length") << daidetest::message(2, QByteArray::fromHex("481040"));
}

void TestDaideObserver::unhandled_messages_do_nothing()
{
    QFETCH(QByteArray, message);
    Session &s = *session;
    QVERIFY(s.start());
    // The NOW behind it shows that the message has been looked at, and that the stream is still in step.
    const QByteArray now = daidetest::now(1, 1903);
    s.server.send(message + now);
    QTRY_COMPARE_WITH_TIMEOUT(s.events, QStringList{"NOW"}, waitMs);
    QCOMPARE(s.messages, QList{now});
    QCOMPARE(s.server.received(), im);
}

void TestDaideObserver::bytes_arriving_inside_a_handler_are_dispatched_after_it()
{
    Session &s = *session;
    QVERIFY(s.start());
    const QByteArray first = daidetest::now(0, 1901);
    const QByteArray sco = daidetest::sco({{0x4102, 0x550C}});
    const QByteArray second = daidetest::now(2, 1901);
    // The handler lets events run, as the run controller's do, while more of the stream comes in.
    QObject::connect(&s.observer, &Observer::turnReportReceived, [&](const QByteArray &m) {
        // The second NOW reaches this handler as well; without this test it would send the SCO
        // again.
        if (m != first)
            return;
        s.server.send(sco + second.left(5));
        QTRY_VERIFY_WITH_TIMEOUT(s.ws.bytesAvailable() > 0 || s.observer.pendingBytes() > 0, waitMs);
    });
    s.server.send(first);
    // Only five bytes of the second NOW have been sent so far, so it cannot be reported until the
    // rest follows below.
    QTRY_COMPARE_WITH_TIMEOUT(s.events, (QStringList{"NOW", "SCO"}), waitMs);
    s.server.send(second.mid(5));
    QTRY_COMPARE_WITH_TIMEOUT(s.events, (QStringList{"NOW", "SCO", "NOW"}), waitMs);
    QCOMPARE(s.messages, (QList{first, sco, second}));
}

void TestDaideObserver::server_that_listens_late_is_still_connected()
{
    Session &s = *session;
    const quint16 port = DaidePeer::freePort();
    QVERIFY(port != 0);
    // A freshly started server refuses the first attempts; the observer keeps at it.
    s.observer.Connect(QStringLiteral("127.0.0.1"), QString::number(port));
    bool listening = false;
    // The lambda writes to a local variable, so the wait below must see it fire before the
    // function returns. A failed listen() leaves the flag false and shows up as a timeout.
    QTimer::singleShot(350, [&] { listening = s.server.listen(port); });
    QTRY_VERIFY_WITH_TIMEOUT(listening, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.server.received(), im, waitMs);
    // The refused attempts must leave no second connection behind once one succeeds.
    QCOMPARE(s.server.connections(), 1);
    s.server.send(daidetest::rm());
    QTRY_COMPARE_WITH_TIMEOUT(s.server.received(), im + obs, waitMs);
}

void TestDaideObserver::a_refusing_server_is_asked_less_and_less_often()
{
    Session &s = *session;
    const quint16 port = DaidePeer::freePort();
    QVERIFY(port != 0);
    // A refused attempt makes the socket emit errorOccurred, so the spy counts attempts.
    QSignalSpy refusals(&s.ws, &QTcpSocket::errorOccurred);
    QElapsedTimer clock;
    clock.start();
    s.observer.Connect(QStringLiteral("127.0.0.1"), QString::number(port));
    // Seven attempts wait 10, 20, 40, 80 and 160 ms between them at the least; a load on the
    // machine only makes the waits longer.
    QTRY_VERIFY_WITH_TIMEOUT(refusals.count() >= 7, waitMs);
    // 10 + 20 + 40 + 80 + 160 = 310 ms. Retrying at a constant short interval would get here much
    // sooner.
    QVERIFY2(clock.elapsed() >= 310, qPrintable(QString::number(clock.elapsed())));
    // The waits stop growing at 200 ms: a server that listens late is still found.
    QTRY_VERIFY_WITH_TIMEOUT(refusals.count() >= 10, waitMs);
    QVERIFY(s.server.listen(port));
    QTRY_COMPARE_WITH_TIMEOUT(s.server.received(), im, waitMs);
}

void TestDaideObserver::closing_in_summary_handler_drops_the_rest_of_the_arrival_data()
{
    QTest::addColumn<bool>("reconnectInHandler");
    QTest::newRow("close, connect later") << false;
    QTest::newRow("close and connect for the next game inside the handler") << true;
}

void TestDaideObserver::closing_in_summary_handler_drops_the_rest_of_the_arrival()
{
    QFETCH(bool, reconnectInHandler);
    Session &s = *session;
    QVERIFY(s.start());
    const QString port = QString::number(s.server.port());
    // Runs while the observer is still dispatching the arrival that held the summary. With
    // reconnectInHandler set, a new connection is begun before that dispatch has returned.
    QObject::connect(&s.observer, &Observer::summaryReceived, [&] {
        s.observer.Close();
        if (reconnectInHandler)
            s.observer.Connect(QStringLiteral("127.0.0.1"), port);
    });

    const QByteArray smr = daidetest::smr(2, 1910, daidetest::sevenEntries());
    // Two whole reports and the first 7 bytes of a third follow the summary, so both the
    // undispatched messages and an incomplete tail have to be dropped.
    const QByteArray stale =
        daidetest::now(0, 1911) + daidetest::sco({{0x4100, 0x5001}}) + daidetest::now(1, 1911).left(7);
    s.server.send(smr + stale);
    QTRY_COMPARE_WITH_TIMEOUT(s.events, QStringList{"SMR"}, waitMs);
    QCOMPARE(s.observer.pendingBytes(), qsizetype(0));
    if (!reconnectInHandler)
        s.observer.Connect(QStringLiteral("127.0.0.1"), port);

    // The next game's first report is the first thing handed on after the summary.
    QTRY_COMPARE_WITH_TIMEOUT(s.server.connections(), 2, waitMs);
    // The new connection opens with its own IM. Waiting for the second connection first matters,
    // because the first one had also delivered exactly one IM.
    QTRY_COMPARE_WITH_TIMEOUT(s.server.received(), im, waitMs);
    const QByteArray next = daidetest::now(0, 1901);
    s.server.send(next);
    QTRY_COMPARE_WITH_TIMEOUT(s.events, (QStringList{"SMR", "NOW"}), waitMs);
    QCOMPARE(s.messages, (QList{smr, next}));
}

void TestDaideObserver::port_that_is_no_number_never_connects_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("zero") << QStringLiteral("0");
    // Forced into 16 bits, -5 would turn into 65531 and 65536 into 0, so the range must be checked
    // before the number is narrowed.
    QTest::newRow("negative") << QStringLiteral("-5");
    QTest::newRow("above 65535") << QStringLiteral("65536");
    QTest::newRow("fraction") << QStringLiteral("167.13");
}

void TestDaideObserver::port_that_is_no_number_never_connects()
{
    QFETCH(QString, port);
    Session &s = *session;
    s.observer.Connect(QStringLiteral("127.0.0.1"), port);
    // Gives an attempt that was merely queued the chance to start, so that the state check would
    // notice it.
    QCoreApplication::processEvents();
    QCOMPARE(s.ws.state(), QAbstractSocket::UnconnectedState);
    // Closing with no connection open must leave the socket as it was.
    s.observer.Close();
    QCOMPARE(s.ws.state(), QAbstractSocket::UnconnectedState);
}

void TestDaideObserver::server_that_reads_nothing_is_given_up_past_the_bound()
{
    // A server that floods representation messages and never reads what comes back: each answer
    // would wait in memory for ever.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTcpSocket ws;
    // This test uses its own pair of sockets, because the peer must leave its input unread; the
    // session made by init() stays idle.
    Observer observer{ws};
    QSignalSpy stalled(&observer, &Observer::sendingStalled);
    QSignalSpy lost(&observer, &Observer::connectionLost);
    observer.Connect(QStringLiteral("127.0.0.1"), QString::number(server.serverPort()));
    QVERIFY(server.waitForNewConnection(waitMs));
    QTcpSocket *peer = server.nextPendingConnection();
    // Qt then takes at most one byte from the system, so the system's receive buffer fills and the
    // observer's answers back up on its own side.
    peer->setReadBufferSize(1);
    QTRY_COMPARE_WITH_TIMEOUT(ws.state(), QAbstractSocket::ConnectedState, waitMs);
    // Small system buffers on both ends, so what the system holds does not hide the queue.
    ws.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    peer->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);

    // One round asks for 4096 answers of 6 bytes, or 24576 bytes. The limit of 2000 rounds ends
    // the loop even if the observer never gives up.
    const QByteArray rms = daidetest::rm().repeated(4096);
    qint64 mostQueued = 0;
    for (int round = 0; round < 2000 && stalled.isEmpty(); ++round) {
        peer->write(rms);
        peer->flush();
        // Both ends live in this thread, so the observer reads and answers only while the event
        // loop runs here.
        QTest::qWait(1);
        mostQueued = std::max(mostQueued, ws.bytesToWrite());
    }
    QCOMPARE(stalled.size(), 1);
    QVERIFY2(stalled.first().first().toString().contains(QStringLiteral("reads nothing")),
             qPrintable(stalled.first().first().toString()));
    // Giving up is reported through sendingStalled alone, so a listener does not hear of the same
    // end twice.
    QVERIFY(lost.isEmpty());
    QVERIFY(mostQueued <= Observer::MostUnsentBytes);
    // A close that first tried to flush its queue would still be waiting on a peer that reads
    // nothing, so the queue has to be discarded.
    QCOMPARE(ws.state(), QAbstractSocket::UnconnectedState);
}

QTEST_GUILESS_MAIN(TestDaideObserver)
#include "tst_daide_observer.moc"
