// The practice server and bot are the partners of every end-to-end test, so their own
// behaviour is checked here from the outside, as an observer sees it.
#include "support/practiceobserver.h"
#include "support/practicetools.h"
#include "support/processfixture.h"

#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace practicetest;

namespace {

// Upper bound for each wait. The QTRY macros poll and go on as soon as their condition holds, so a
// generous limit costs time only when a test fails.
constexpr int kWaitMs = 15000;

// Options in `more` come after the fixed address and port. The port is chosen by the caller
// because the server, the observer and the bots must all be given the same one.
QStringList serverArguments(quint16 port, const QStringList &more)
{
    return QStringList{"--address", "127.0.0.1", "--port", QString::number(port)} + more;
}

// Gives back null when the process could not be started, so callers check the pointer before they
// use it. The caller owns the process.
std::unique_ptr<ChildProcess> startBot(quint16 port, const QString &name, const QString &version,
                                       const QStringList &more = {})
{
    auto bot = std::make_unique<ChildProcess>(
        practiceBotPath(),
        QStringList{"--port", QString::number(port), "--name", name, "--version", version} + more);
    // The move has to be written out: the conditional expression builds a new unique_ptr, so the
    // usual implicit move of a returned local does not apply, and a copy would not compile.
    return bot->start() ? std::move(bot) : nullptr;
}

} // namespace

// Each test picks its own port and starts its own server, and the class has no fields, so the
// tests can run singly or in another order. A slot ending in _data supplies the rows for the test
// of the same name.
class TestPracticeTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void full_game_reaches_the_observer_and_everyone_exits_cleanly_data();
    void full_game_reaches_the_observer_and_everyone_exits_cleanly();
    void game_without_players_starts_at_once();
    void game_goes_only_to_clients_that_accepted_the_map_data();
    void game_goes_only_to_clients_that_accepted_the_map();
    void listen_delay_refuses_early_connections();
    void never_start_holds_a_full_table();
    void linger_keeps_connections_open_after_the_summary();
    void garbage_comes_framed_between_the_good_messages();
    void close_before_summary_with_linger_keeps_the_server_running();
    void bot_misbehaviours_show_from_outside();
};

// The three flags say what the observer should see differently for a set of options. The
// --fragment and --coalesce rows expect exactly what the plain row does, since cutting or joining
// writes must not change the messages that come out of the stream.
void TestPracticeTools::full_game_reaches_the_observer_and_everyone_exits_cleanly_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("scoEveryTurn");
    QTest::addColumn<bool>("emptyGroups");
    QTest::addColumn<bool>("noise");

    QTest::newRow("as real servers behave") << QStringList{} << false << false << false;
    QTest::newRow("every message in pieces") << QStringList{"--fragment"} << false << false << false;
    QTest::newRow("several messages per write") << QStringList{"--coalesce"} << false << false << false;
    QTest::newRow("noise and an EM") << QStringList{"--noise"} << false << false << true;
    QTest::newRow("SCO before every NOW") << QStringList{"--sco-every-turn"} << true << false << false;
    QTest::newRow("empty SCO groups") << QStringList{"--empty-groups"} << false << true << false;
}

void TestPracticeTools::full_game_reaches_the_observer_and_everyone_exits_cleanly()
{
    QFETCH(QStringList, options);
    QFETCH(bool, scoEveryTurn);
    QFETCH(bool, emptyGroups);
    QFETCH(bool, noise);

    const quint16 port = freeLoopbackPort();
    ChildProcess server(practiceServerPath(), serverArguments(port, QStringList{"--pace", "1"} + options));
    QVERIFY(server.start());
    Observer observer(port);
    // The observer has to be admitted before the first bot is launched. Otherwise the game could
    // fill up and start without it, and the counts of turns and messages below would fall short.
    QTRY_VERIFY_WITH_TIMEOUT(!observer.commands(kYES).isEmpty(), kWaitMs);

    std::vector<std::unique_ptr<ChildProcess>> bots;
    QSet<QByteArray> players;
    for (int i = 1; i <= 7; ++i) {
        bots.push_back(startBot(port, QStringLiteral("Bot %1").arg(i), QStringLiteral("v%1").arg(i)));
        QVERIFY(bots.back());
        // Both %1 marks are replaced by the same number, so the third bot gives "Bot 3/v3". The
        // summary entries are put together in the same form further down.
        players.insert(QStringLiteral("Bot %1/v%1").arg(i).toLatin1());
    }

    // Once the connection has closed, no further message can arrive, so the list checked below is
    // complete.
    QTRY_VERIFY_WITH_TIMEOUT(observer.closed(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(server.finished(), kWaitMs);
    // Looked at before the exit code, because QProcess gives a meaningful code only after a normal
    // exit.
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
    for (const auto &bot : bots) {
        QTRY_VERIFY_WITH_TIMEOUT(bot->finished(), kWaitMs);
        QCOMPARE(bot->exitStatus(), QProcess::NormalExit);
        QCOMPARE(bot->exitCode(), 0);
    }

    // The handshake: a full representation (82 entries of 6 bytes), YES (OBS), MAP ('STANDARD'),
    // then, the map accepted, HLO (UNO).
    const QList<QByteArray> &got = observer.messages;
    // Guards the fixed positions read next; at() on a shorter list would abort the whole test
    // program.
    QVERIFY(got.size() > 4);
    QCOMPARE(got.at(0).at(0), char(1));
    // Comes to 496 bytes, 492 for the entries and 4 for the header. Messages are therefore kept
    // with their header, and byte 0 is the message type.
    QCOMPARE(got.at(0).size(), 4 + 82 * 6);
    QCOMPARE(tokensOf(got.at(1)), (Tokens{kYES, kOpen, kOBS, kClose}));
    QCOMPARE(tokensOf(got.at(2)),
             (Tokens{kMAP, kOpen, 0x4B53, 0x4B54, 0x4B41, 0x4B4E, 0x4B44, 0x4B41, 0x4B52, 0x4B44, kClose}));
    QVERIFY(isCommand(got.at(3), kHLO));
    // Token 0 is the command and token 1 the opening bracket, so the power is token 2.
    QCOMPARE(token(got.at(3), 2), kUNO);

    // Three years: spring, fall and winter, but no winter after the last fall.
    const QList<QByteArray> turns = observer.commands(kNOW);
    // Three seasons in each of three years make nine, less the final winter.
    QCOMPARE(turns.size(), 8);
    QVERIFY(!observer.commands(kTME).isEmpty());
    QVERIFY(!observer.commands(kORD).isEmpty());
    // Type 4 is the error message. The whole conversation is searched, so the noise row must
    // contain one and the other rows must not.
    bool sawError = false;
    for (const QByteArray &message : got)
        sawError = sawError || message.at(0) == 4;
    QCOMPARE(sawError, noise);

    const QList<QByteArray> scos = observer.commands(kSCO);
    if (scoEveryTurn) {
        // One SCO for each NOW, so eight of them here as well.
        QCOMPARE(scos.size(), turns.size());
    } else {
        // The opening position, then one after each fall, each one followed by a winter or the end.
        QCOMPARE(scos.size(), 4);
        // Searches from the SCO after the first fall to the next NOW, which must be a winter, and
        // stops there so that later turns are not judged. The opening SCO is passed over because
        // it belongs to the start of the game and not to a fall.
        for (qsizetype i = got.indexOf(scos.at(1)) + 1; i < got.size(); ++i) {
            if (isCommand(got.at(i), kNOW)) {
                QCOMPARE(token(got.at(i), 2), kWIN);
                break;
            }
        }
    }
    // Compared in both directions: the --empty-groups row must show an empty group, and the other
    // rows must not.
    QCOMPARE(hasEmptyGroup(scos.last()), emptyGroups);

    // One summary, the last message, naming every player with its centres.
    QCOMPARE(observer.commands(kSMR).size(), 1);
    QVERIFY(isCommand(got.last(), kSMR));
    const QList<Entry> entries = readSummary(got.last());
    QCOMPARE(entries.size(), 7);
    QSet<QByteArray> named;
    int eliminated = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        // Entries come in the order of the powers, starting from 0.
        QCOMPARE(entry.power, int(i));
        // Collected as a set because the test does not care which bot plays which power. A name
        // given twice would leave the set short of the seven expected.
        named.insert(entry.name + '/' + entry.version);
        if (entry.centres == 0) {
            QCOMPARE(entry.eliminated, 1903);
            ++eliminated;
        } else {
            QCOMPARE(entry.eliminated, 0);
        }
    }
    QCOMPARE(named, players);
    // Without at least one power that lost all its centres, the check of the elimination year
    // above would never have run.
    QVERIFY(eliminated >= 1);
}

// No client connects at all: with no players to wait for, the server has to play the game and exit
// on its own.
void TestPracticeTools::game_without_players_starts_at_once()
{
    ChildProcess server(practiceServerPath(),
                        serverArguments(freeLoopbackPort(), {"--players", "0", "--pace", "0"}));
    QVERIFY(server.start());
    QTRY_VERIFY_WITH_TIMEOUT(server.finished(), kWaitMs);
    QCOMPARE(server.exitCode(), 0);
}

// Accepting matters only if a map was sent. A client that holds back its answer gets the map but
// no game, while a server run with --no-map gives the game to the same silent client.
void TestPracticeTools::game_goes_only_to_clients_that_accepted_the_map_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<bool>("seesGame");
    QTest::addColumn<bool>("seesMap");
    QTest::newRow("map accepted") << QStringList{} << true << true << true;
    QTest::newRow("map not accepted") << QStringList{} << false << false << true;
    QTest::newRow("server without a map") << QStringList{"--no-map"} << false << true << false;
}

void TestPracticeTools::game_goes_only_to_clients_that_accepted_the_map()
{
    QFETCH(QStringList, options);
    QFETCH(bool, accepts);
    QFETCH(bool, seesGame);
    QFETCH(bool, seesMap);
    const quint16 port = freeLoopbackPort();
    // With no players to wait for, the start delay is what gives the observer time to connect
    // before the game begins.
    ChildProcess server(practiceServerPath(),
                        serverArguments(port, QStringList{"--players", "0", "--pace", "5", "--listen-delay",
                                                          "0", "--start-delay", "300"} +
                                                  options));
    QVERIFY(server.start());
    Observer observer(port, accepts);
    // That something did not arrive can be judged only after the connection has closed.
    QTRY_VERIFY_WITH_TIMEOUT(observer.closed(), kWaitMs);
    QCOMPARE(observer.commands(kMAP).isEmpty(), !seesMap);
    QCOMPARE(observer.commands(kNOW).isEmpty(), !seesGame);
    QCOMPARE(observer.commands(kSMR).isEmpty(), !seesGame);
}

void TestPracticeTools::listen_delay_refuses_early_connections()
{
    const quint16 port = freeLoopbackPort();
    ChildProcess server(practiceServerPath(), serverArguments(port, {"--listen-delay", "2000"}));
    QVERIFY(server.start());

    QTcpSocket early;
    bool refused = false;
    // Only a refusal sets the flag. Another error, such as a timeout, leaves it false and the wait
    // below fails.
    connect(&early, &QTcpSocket::errorOccurred, this, [&refused](QAbstractSocket::SocketError error) {
        refused = error == QAbstractSocket::ConnectionRefusedError;
    });
    early.connectToHost(QHostAddress::LocalHost, port);
    QTRY_VERIFY_WITH_TIMEOUT(refused, kWaitMs);

    // The server may still not be listening at this point, so the wait covers the rest of the
    // delay as well as the handshake.
    Observer observer(port);
    QTRY_VERIFY_WITH_TIMEOUT(!observer.commands(kYES).isEmpty(), kWaitMs);
}

void TestPracticeTools::never_start_holds_a_full_table()
{
    const quint16 port = freeLoopbackPort();
    ChildProcess server(practiceServerPath(), serverArguments(port, {"--players", "1", "--pace", "0",
                                                                     "--never-start", "--verbose"}));
    QVERIFY(server.start());
    Observer observer(port);
    QTRY_VERIFY_WITH_TIMEOUT(!observer.commands(kYES).isEmpty(), kWaitMs);
    // One bot is enough to fill a table set up for one player, so from here on only --never-start
    // holds the game back.
    const auto bot = startBot(port, "Alpha", "1");
    QVERIFY(bot);

    // A game that does not start gives the observer nothing to wait for. The log line marks the
    // moment when the server would have begun.
    QTRY_VERIFY_WITH_TIMEOUT(server.errorOutput().contains("holding the game back"), kWaitMs);
    // Lets data that has already arrived reach the observer, so that the checks for missing
    // messages do not pass merely because it was still unread.
    QCoreApplication::processEvents();
    QVERIFY(observer.commands(kHLO).isEmpty());
    QVERIFY(observer.commands(kNOW).isEmpty());
    QVERIFY(server.running());
    QVERIFY(observer.connected());
}

void TestPracticeTools::linger_keeps_connections_open_after_the_summary()
{
    const quint16 port = freeLoopbackPort();
    ChildProcess server(practiceServerPath(),
                        serverArguments(port, {"--players", "1", "--pace", "0", "--linger", "--verbose"}));
    QVERIFY(server.start());
    Observer observer(port);
    QTRY_VERIFY_WITH_TIMEOUT(!observer.commands(kYES).isEmpty(), kWaitMs);
    const auto bot = startBot(port, "Alpha", "1");
    QVERIFY(bot);

    QTRY_VERIFY_WITH_TIMEOUT(!observer.commands(kSMR).isEmpty(), kWaitMs);
    // Seeing the summary is not enough, since the connections could still be closed just after it.
    // The log line shows that the server has got past that point.
    QTRY_VERIFY_WITH_TIMEOUT(server.errorOutput().contains("lingering"), kWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(observer.connected());
    QVERIFY(server.running());
    // The bot is still running too, so the end of the game alone does not make it leave.
    QVERIFY(bot->running());
}

void TestPracticeTools::garbage_comes_framed_between_the_good_messages()
{
    const quint16 port = freeLoopbackPort();
    ChildProcess server(practiceServerPath(), serverArguments(port, {"--players", "1", "--pace", "0",
                                                                     "--years", "1", "--garbage"}));
    QVERIFY(server.start());
    Observer observer(port);
    QTRY_VERIFY_WITH_TIMEOUT(!observer.commands(kYES).isEmpty(), kWaitMs);
    const auto bot = startBot(port, "Alpha", "1");
    QVERIFY(bot);
    QTRY_VERIFY_WITH_TIMEOUT(observer.closed(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(server.finished(), kWaitMs);
    QCOMPARE(server.exitCode(), 0);

    int unknownTypes = 0, oddLengths = 0, shortSummaries = 0, turns = 0;
    for (const QByteArray &message : observer.messages) {
        // Known types end at 4. The cast is needed because char may be signed: a type byte of 0xFF
        // would read as -1 and not be counted.
        unknownTypes += quint8(message.at(0)) > 4 ? 1 : 0;
        // A type 2 message is a 4-byte header and 2-byte tokens, so a good one has an even size.
        // An odd size means half a token at the end.
        oddLengths += message.at(0) == 2 && message.size() % 2 == 1 ? 1 : 0;
        // Twelve bytes are the header and four tokens, just enough for SMR, a bracket, the season
        // and the year. Anything shorter cannot be a real summary.
        shortSummaries += isCommand(message, kSMR) && message.size() < 12 ? 1 : 0;
        // A whole turn report: NOW ( season year ) and the units.
        turns += isCommand(message, kNOW) && message.size() >= 14 && token(message, 1) == kOpen &&
                         (token(message, 2) & 0xFF00) == 0x4700
                     ? 1
                     : 0;
    }
    QVERIFY(unknownTypes > 0);
    QVERIFY(oddLengths > 0);
    QVERIFY(shortSummaries > 0);
    // The stream stayed in step: both turns of the year and the one real summary arrived whole.
    QCOMPARE(turns, 2);
    // Uses the same limit of 12 bytes as the count above, so the short summaries are left out and
    // only the real one remains.
    QList<QByteArray> summaries;
    for (const QByteArray &message : observer.commands(kSMR))
        if (message.size() >= 12)
            summaries.append(message);
    QCOMPARE(summaries.size(), 1);
    // All seven powers are listed though only one player joined, and that player holds the first.
    QCOMPARE(readSummary(summaries.first()).size(), 7);
    QCOMPARE(readSummary(summaries.first()).first().name, QByteArray("Alpha"));
}

void TestPracticeTools::close_before_summary_with_linger_keeps_the_server_running()
{
    const quint16 port = freeLoopbackPort();
    ChildProcess server(practiceServerPath(),
                        serverArguments(port, {"--players", "1", "--pace", "0", "--years", "1",
                                               "--close-before-summary", "--linger", "--verbose"}));
    QVERIFY(server.start());
    Observer observer(port);
    QTRY_VERIFY_WITH_TIMEOUT(!observer.commands(kYES).isEmpty(), kWaitMs);
    const auto bot = startBot(port, "Alpha", "1");
    QVERIFY(bot);

    // The closed connection also ends the bot, while --linger keeps the server process alive
    // without any clients.
    QTRY_VERIFY_WITH_TIMEOUT(observer.closed(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(bot->finished(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(server.errorOutput().contains("lingering without connections"), kWaitMs);
    // One year without its winter gives two turns, so the game was played to the end and only the
    // summary is missing.
    QCOMPARE(observer.commands(kNOW).size(), 2);
    QVERIFY(observer.commands(kSMR).isEmpty());
    QVERIFY(server.running());
}

void TestPracticeTools::bot_misbehaviours_show_from_outside()
{
    const quint16 port = freeLoopbackPort();
    // The game never starts, so whatever happens to a bot here comes from its own options. The
    // three bots use this server one after another.
    ChildProcess server(practiceServerPath(), serverArguments(port, {"--never-start"}));
    QVERIFY(server.start());

    // Aborts once the server has taken its name.
    const auto crasher = startBot(port, "Crash", "1", {"--crash-after-join"});
    QVERIFY(crasher);
    QTRY_VERIFY_WITH_TIMEOUT(crasher->finished(), kWaitMs);
    // QProcess reports a crash exit when a signal ended the process, which is how an abort shows.
    QCOMPARE(crasher->exitStatus(), QProcess::CrashExit);

    // Leaves a child behind in its process group, which the fixture must then take down.
    const auto leaver = startBot(port, "Leave", "1", {"--orphan-child", "--exit-at-once"});
    QVERIFY(leaver);
    // The pid is used as the group id as well, which relies on the bot being the leader of its own
    // process group.
    const pid_t group = pid_t(leaver->processId());
    QTRY_VERIFY_WITH_TIMEOUT(leaver->finished(), kWaitMs);
    QCOMPARE(leaver->exitCode(), 0);
    // The bot itself has finished, so a live member can only be the child it left behind.
    QVERIFY(groupHasLiveMember(group));
    // The bot is already gone, yet stop() must still reach the rest of its group.
    leaver->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), kWaitMs);

    // Shrugs off a polite request to stop, and only a kill ends it.
    const auto stubborn = startBot(port, "Stay", "1", {"--ignore-term", "--verbose"});
    QVERIFY(stubborn);
    QTRY_VERIFY_WITH_TIMEOUT(stubborn->errorOutput().contains("joined"), kWaitMs);
    // Sends SIGTERM to the bot alone, going around stop(), which may also use stronger means.
    stubborn->process().terminate();
    QTRY_VERIFY_WITH_TIMEOUT(stubborn->errorOutput().contains("ignoring SIGTERM"), kWaitMs);
    // Checked after the log line, which proves that the signal was delivered. Otherwise the bot
    // could be running only because the signal had not reached it yet.
    QVERIFY(stubborn->running());
}

// Provides a QCoreApplication, whose event loop the sockets, processes and timed waits need,
// without asking for a display.
QTEST_GUILESS_MAIN(TestPracticeTools)
#include "tst_practice_tools.moc"
