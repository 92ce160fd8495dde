// The seat ledger: what a relayed seat's messages tell of the seat, and whom a stall is laid at.
#include "runner/relay/attribution.h"
#include "runner/relay/seatledger.h"
#include "support/relaymessages.h"

#include <QtTest>

#include <functional>

using namespace relaytest;

namespace {

// One message of a seat's conversation, and which way it went.
struct Said
{
    Direction from = Direction::FromServer;
    QByteArray message;
    qint64 atMs = 0;
};

// The time defaults to 0, so rows that are not about timing give every message the same moment,
// and a submission in them shows up as a delay of 0 rather than as no delay.
Said server(const QByteArray &message, qint64 atMs = 0)
{
    return {Direction::FromServer, message, atMs};
}
Said bot(const QByteArray &message, qint64 atMs = 0)
{
    return {Direction::FromBot, message, atMs};
}

} // namespace

// The metatype declarations must stand in the global namespace and after Said is complete, which
// is why the unnamed namespace closes here and opens again below. Without them the lists could not
// be test columns or be fetched by QFETCH.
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
        // The ledger's powers count from 0, so seat 1 holds 0 (AUS), seat 5 holds 4 (ITA) and seat
        // 7 holds 6 (TUR). The 4 expected after hello(ITA) in the first test is the same
        // numbering.
        state.facts.power = quint8(seat - 1);
        state.facts.connections = 1;
        state.facts.openLinks = 1;
        // Due and sent together mean that the seat owes nothing. A row makes a seat owe by
        // clearing ordersSent alone, so ordersDue has to be true from the start.
        state.facts.ordersDue = true;
        state.facts.ordersSent = true;
        seats.append(state);
    }
    return seats;
}

// The list is taken by value, so each row changes its own copy and calls can be nested to alter
// several seats. The seat is a number from 1 to 7 and is used as index seat - 1; nothing checks
// the range.
QList<SeatState> changed(QList<SeatState> seats, int seat, const std::function<void(SeatState &)> &change)
{
    change(seats[seat - 1]);
    return seats;
}

} // namespace

class TestSeatLedger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so the two names must change together.
    void ledger_learns_the_seat_from_its_messages_data();
    void ledger_learns_the_seat_from_its_messages();
    void a_stall_names_who_held_the_turn_up_data();
    void a_stall_names_who_held_the_turn_up();
};

void TestSeatLedger::ledger_learns_the_seat_from_its_messages_data()
{
    QTest::addColumn<QList<Said>>("conversation");
    QTest::addColumn<int>("power"); // -1 for none
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("awaits");
    QTest::addColumn<QList<qint64>>("delays");
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("disorders");

    // Italy is the seat under test throughout. Both powers have a unit here, so that the later
    // variants can take away or dislodge one side's unit and leave the other's alone.
    const QByteArray spring = daidetest::now(SPR, 1901, unit(ITA, AMY, ROM) + unit(AUS, FLT, VIE));
    const QByteArray fall = daidetest::now(FAL, 1901, unit(ITA, AMY, ROM) + unit(AUS, FLT, VIE));
    const QByteArray itaNone = daidetest::now(SPR, 1901, unit(AUS, FLT, VIE));
    // Italy's army in Rome is dislodged, with Naples as its one retreat; the MRT list after the
    // unit is what marks it.
    const QByteArray retreat = daidetest::now(
        SUM, 1901, unit(AUS, FLT, VIE) + Tokens{Open, ITA, AMY, ROM, MRT, Open, NAP, Close, Close});
    // The mirror image: Austria has the dislodged army while Italy's unit stands, so a ledger that
    // looked for just any MRT would wrongly expect orders from Italy.
    const QByteArray otherRetreats = daidetest::now(
        SUM, 1901, unit(ITA, AMY, ROM) + Tokens{Open, AUS, AMY, VIE, MRT, Open, NAP, Close, Close});
    // One Italian unit, to be weighed against the two centre lists below: two centres leave a
    // build to order, one centre leaves nothing to do.
    const QByteArray winter = daidetest::now(WIN, 1901, unit(ITA, AMY, ROM));
    const QByteArray twoCentres = dm(Tokens{SCO, Open, ITA, ROM, NAP, Close, Open, ENG, LON, Close});
    const QByteArray oneCentre = dm(Tokens{SCO, Open, ITA, ROM, Close, Open, ENG, LON, NAP, Close});
    // MIS with no units after it says that nothing is missing, while the one below names a unit
    // that still lacks an order.
    const QByteArray nothingMissing = dm(Tokens{MIS});
    const QByteArray stillMissing = dm(Tokens{MIS, Open, ITA, AMY, ROM, Close});
    const QByteArray itaDisorder = dm(Tokens{CCD, Open, ITA, Close});
    const QByteArray engDisorder = dm(Tokens{CCD, Open, ENG, Close});
    const QByteArray itaBack = dm(Tokens{NOT, Open, CCD, Open, ITA, Close, Close});
    // The name is complete, but the bracket of the version is opened and never closed, so the
    // message as a whole does not parse.
    const QByteArray cutName = dm(Tokens{NME, Open} + daidetest::text("Dumb") + Tokens{Close, Open});

    QTest::newRow("nothing said") << QList<Said>{} << -1 << QByteArray() << false << QList<qint64>{} << 0
                                  << 0;
    QTest::newRow("name and power") << QList<Said>{bot(name("DumbBot", "8~3")), server(hello(ITA))} << 4
                                    << QByteArray("DumbBot/8~3") << false << QList<qint64>{} << 0 << 0;
    // The broken NME leaves the sent name unset, yet the hello that follows still gives the power:
    // one bad message does not stop the ledger from learning from the next.
    QTest::newRow("a cut name is no name") << QList<Said>{bot(cutName), server(hello(ITA))} << 4
                                           << QByteArray() << false << QList<qint64>{} << 0 << 0;
    QTest::newRow("the first name counts") << QList<Said>{bot(name("A", "1")), bot(name("B", "2"))} << -1
                                           << QByteArray("A/1") << false << QList<qint64>{} << 0 << 0;
    QTest::newRow("orders due in spring") << QList<Said>{server(hello(ITA)), server(spring, 100)} << 4
                                          << QByteArray() << true << QList<qint64>{} << 0 << 0;
    // Delays run from the position that opened the turn to the first submission after it: 350 -
    // 100 = 250, then 1010 - 1000 = 10. The second submission at 400 belongs to the same turn and
    // adds no entry.
    QTest::newRow("orders sent, timed from the turn")
        << QList<Said>{server(hello(ITA)),
                       server(spring, 100),
                       bot(submission(ITA, ROM), 350),
                       bot(submission(ITA, ROM), 400),
                       server(fall, 1000),
                       bot(submission(ITA, ROM), 1010)}
        << 4 << QByteArray() << false << QList<qint64>{250, 10} << 0 << 0;
    // The submission is timed as usual, but the notice after it makes the seat owe orders again.
    // Sending a SUB is therefore not final until the server has no complaint.
    QTest::newRow("the server says some are missing after the SUB")
        << QList<Said>{server(hello(ITA)), server(spring), bot(submission(ITA, ROM)), server(stillMissing)}
        << 4 << QByteArray() << true << QList<qint64>{0} << 1 << 0;
    // The notice that names a unit counts as one; the empty MIS at the end does not raise the
    // count and leaves the orders as sent.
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
    // The centres arrive before the winter position, and two centres against one unit make a build
    // due. Neither message alone could tell this.
    QTest::newRow("a winter build is due")
        << QList<Said>{server(hello(ITA)), server(twoCentres), server(winter)} << 4 << QByteArray() << true
        << QList<qint64>{} << 0 << 0;
    QTest::newRow("a winter with as many units as centres")
        << QList<Said>{server(hello(ITA)), server(oneCentre), server(winter)} << 4 << QByteArray() << false
        << QList<qint64>{} << 0 << 0;
    // The fall position puts the seat back to owing, but the delay of 0 recorded for spring is
    // kept.
    QTest::newRow("a new turn wants new orders")
        << QList<Said>{server(hello(ITA)), server(spring), bot(submission(ITA, ROM)), server(fall)} << 4
        << QByteArray() << true << QList<qint64>{0} << 0 << 0;
    // Only Italy's CCD is counted. England's is ignored, and the NOT that takes Italy's back does
    // not lower the count, so it stays a tally of how often it happened.
    QTest::newRow("civil disorder of its own power only")
        << QList<Said>{server(hello(ITA)), server(itaDisorder), server(engDisorder), server(itaBack)} << 4
        << QByteArray() << false << QList<qint64>{} << 0 << 1;
    // The same SUB that would settle the turn when it comes from the bot is given the server's
    // direction here, so the seat goes on owing and no delay is recorded.
    QTest::newRow("orders the bot sends the wrong way are not its orders")
        << QList<Said>{server(hello(ITA)), server(spring), server(submission(ITA, ROM))} << 4 << QByteArray()
        << true << QList<qint64>{} << 0 << 0;
}

void TestSeatLedger::ledger_learns_the_seat_from_its_messages()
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
    // An unset power becomes -1 to fit the int column; the cast keeps both sides of QCOMPARE the
    // same type.
    QCOMPARE(facts.power ? int(*facts.power) : -1, power);
    QCOMPARE(facts.sent ? facts.sent->name + '/' + facts.sent->version : QByteArray(), sent);
    QCOMPARE(awaitsOrders(facts), awaits);
    QCOMPARE(facts.orderDelaysMs, delays);
    QCOMPARE(facts.missingNotices, missing);
    QCOMPARE(facts.civilDisorders, disorders);
}

void TestSeatLedger::a_stall_names_who_held_the_turn_up_data()
{
    QTest::addColumn<QList<SeatState>>("seats");
    QTest::addColumn<QString>("text"); // empty: the relays cannot tell
    QTest::addColumn<QString>("brief");

    const auto owes = [](SeatState &seat) { seat.facts.ordersSent = false; };
    const auto deaf = [](SeatState &seat) { seat.pendingForBot = 4096; };
    // Both changes are needed: a seat that has disconnected but holds an open link counts as
    // connected again, as a row further down checks.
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
    // Without a power the seat is named by its number alone. It owes nothing since ordersDue is
    // false, and exited is enough to call it gone even though its link count still says 1.
    QTest::newRow("a seat whose power is not known yet") << changed(sevenOrdered(), 2,
                                                                    [](SeatState &seat) {
                                                                        seat.facts.power.reset();
                                                                        seat.facts.ordersDue = false;
                                                                        seat.exited = true;
                                                                    })
                                                         << "gone from the game: seat 2 (bot \"Bot2\")"
                                                         << "Gone: seat 2";
    // The text groups seats by kind of fault, owing first, then not reading, then gone, and not by
    // seat number: seat 3 comes before seats 1 and 2.
    QTest::newRow("one not reading, one gone, one owing")
        << changed(changed(changed(sevenOrdered(), 1, deaf), 2, left), 3, owes)
        << "no orders from FRA (seat 3, bot \"Bot3\"); not reading what the server sends: AUS (seat 1, bot "
           "\"Bot1\"); gone from the game: ENG (seat 2, bot \"Bot2\")"
        << "No Orders From FRA; Not Reading: AUS; Gone: ENG";
    QTest::newRow("a bot that connected again is not gone")
        << changed(sevenOrdered(), 4, [](SeatState &seat) { seat.facts.disconnected = true; })
        << "nobody was missing orders: the server stalled"
        << "Server Stalled";
    // Seat 6 cannot be observed, so even with all the other orders in there is no verdict that the
    // server stalled; it might have been that seat.
    QTest::newRow("a seat without a relay clears nobody")
        << changed(sevenOrdered(), 6, direct) << QString() << QString();
    QTest::newRow("a seat without a relay is never blamed")
        << changed(changed(sevenOrdered(), 6, direct), 6, owes) << QString() << QString();
}

void TestSeatLedger::a_stall_names_who_held_the_turn_up()
{
    QFETCH(QList<SeatState>, seats);
    QFETCH(QString, text);
    QFETCH(QString, brief);
    const std::optional<Stall> stall = attributeStall(seats);
    // No verdict is turned into an empty string, which is what the rows without an answer expect
    // in both columns.
    QCOMPARE(stall ? stall->text : QString(), text);
    QCOMPARE(stall ? stall->brief : QString(), brief);
}

QTEST_GUILESS_MAIN(TestSeatLedger)
#include "tst_seat_ledger.moc"
