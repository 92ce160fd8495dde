/*
 * Starts real practice servers and bots on loopback ports and holds the verdict, reason and sent
 * name against what each arrangement should bring. Two helpers build the command lines, and plan()
 * joins a bot and a server into a BotCheckPlan with a port and a time limit. The table-driven test
 * runs a single BotCheck per row; the other two hand lists of plans to BotChecks, for overlapping
 * checks and for a server's second start. Each test attaches a QSignalSpy before starting and then
 * waits in the event loop for the finished signal.
 */
#include "runner/botcheck/botchecks.h"
#include "support/practicetools.h"

#include <QSignalSpy>
#include <QtTest>

// Lets a verdict travel as a column of test data, which addColumn and QFETCH handle by meta-type.
Q_DECLARE_METATYPE(BotCheckVerdict)

namespace {

// The expected reasons below spell this limit out as 2 s, so they change with it.
constexpr int kTimeoutMs = 2000;

// The options come last, so a test can repeat --listen-delay and count on the later value. {port}
// stays in the text for the check to fill in.
QString practiceServer(const QString &options = {})
{
    return quotedPath(practiceServerPath()) +
           QStringLiteral(" --address 127.0.0.1 --port {port} --listen-delay 100 ") + options;
}

QString practiceBot(const QString &options)
{
    return quotedPath(practiceBotPath()) + QStringLiteral(" --host {host} --port {port} --give-up ") +
           options;
}

// The members are filled by position, so this order must follow their declaration in BotCheckPlan.
// A free port is asked for at each call.
BotCheckPlan plan(const QString &bot, const QString &server)
{
    return BotCheckPlan{
        server,    QString(), QStringLiteral("Checked"),
        bot,       QString(), GamePlace{QStringLiteral("127.0.0.1"), QString::number(freeLoopbackPort())},
        kTimeoutMs};
}

} // namespace

// The check of a bot before round 1: a server of its own, the bot alone through a relay, and its
// name within the Game Start Time Out; real processes on loopback ports chosen here.
class TestBotCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_bot_is_checked_for_its_name_data();
    void a_bot_is_checked_for_its_name();
    void several_bots_are_checked_at_once_each_on_its_own_port();
    void a_server_that_lost_its_port_is_started_again_on_another();
};

void TestBotCheck::a_bot_is_checked_for_its_name_data()
{
    QTest::addColumn<QString>("bot");
    QTest::addColumn<QString>("server");
    QTest::addColumn<BotCheckVerdict>("verdict");
    QTest::addColumn<QString>("reason"); // a pattern
    QTest::addColumn<QString>("firstLine");

    // An empty pattern matches any reason, so this row leaves the reason open.
    QTest::newRow("says its name") << practiceBot(QStringLiteral("--name Alpha --version 2"))
                                   << practiceServer() << BotCheckVerdict::Passed << QString() << QString();
    // The command holds {port} although nothing will read it: without it the verdict would be
    // NotChecked, as in the fixed-port row.
    QTest::newRow("cannot be started")
        << QStringLiteral("/nonexistent/checkbot {port}") << practiceServer() << BotCheckVerdict::CannotStart
        << QStringLiteral("^could not be started: ") << QString();
    // To sh the port after the script is only $0, there for the placeholder's sake.
    QTest::newRow("exits at once") << QStringLiteral("sh -c 'echo usage: checkbot PORT; exit 3' {port}")
                                   << practiceServer() << BotCheckVerdict::Exited
                                   << QStringLiteral("^exited with code 3 without connecting$")
                                   << QStringLiteral("usage: checkbot PORT");
    QTest::newRow("never connects") << practiceBot(QStringLiteral("--never-connect")) << practiceServer()
                                    << BotCheckVerdict::NeverConnected
                                    << QStringLiteral(
                                           "^never connected within the Game Start Time Out of 2 s$")
                                    << QString();
    QTest::newRow("connects but sends no name")
        << practiceBot(QStringLiteral("--nameless")) << practiceServer() << BotCheckVerdict::NoName
        << QStringLiteral("^connected but sent no name within the Game Start Time Out of 2 s$") << QString();
    QTest::newRow("a fixed port is not checked")
        << quotedPath(practiceBotPath()) + QStringLiteral(" --port 1") << practiceServer()
        << BotCheckVerdict::NotChecked << QStringLiteral("hold no \\{port\\}$") << QString();
    // The port is picked at run time, hence the digits in the pattern. The first line comes from
    // the server here, not from the bot.
    QTest::newRow("the server never listens")
        << practiceBot(QStringLiteral("--name Alpha"))
        << practiceServer(QStringLiteral("--never-listen --verbose")) << BotCheckVerdict::ServerFailed
        << QStringLiteral("^the server did not listen on port \\d+ within the Game Start Time Out of 2 s$")
        << QStringLiteral("rokal-practice-server: never listening");
}

void TestBotCheck::a_bot_is_checked_for_its_name()
{
    QFETCH(QString, bot);
    QFETCH(QString, server);
    QFETCH(BotCheckVerdict, verdict);
    QFETCH(QString, reason);
    QFETCH(QString, firstLine);

    BotCheck check(plan(bot, server));
    QSignalSpy finished(&check, &BotCheck::finished);
    check.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 3 * kTimeoutMs);
    const BotCheckResult &result = check.result();
    QCOMPARE(result.verdict, verdict);
    QVERIFY2(QRegularExpression(reason).match(result.reason).hasMatch(), qPrintable(result.reason));
    // value(0) gives an empty string when no line was kept, where at(0) would assert.
    QCOMPARE(result.firstLines.value(0), firstLine);
    // sent is dereferenced only for a passed check, since the other verdicts need not come with a
    // name.
    if (verdict == BotCheckVerdict::Passed) {
        QVERIFY(result.started && result.connected);
        QCOMPARE(result.sent->name, QByteArray("Alpha"));
        QCOMPARE(result.sent->version, QByteArray("2"));
        QVERIFY(result.secondsToName >= 0 && result.secondsToName < kTimeoutMs / 1000.0);
    }
    // NotChecked is neither a pass nor a failure.
    QCOMPARE(failed(result), verdict != BotCheckVerdict::Passed && verdict != BotCheckVerdict::NotChecked);
}

void TestBotCheck::several_bots_are_checked_at_once_each_on_its_own_port()
{
    // Each server takes a second to listen, so the checks overlap.
    const QString slowServer = practiceServer(QStringLiteral("--listen-delay 1000"));
    QList<BotCheckPlan> plans;
    for (const char *name : {"A", "B", "C", "D"})
        plans << plan(practiceBot(QStringLiteral("--name ") + QLatin1String(name)), slowServer);
    // The fourth bot, D, is swapped for a nameless one, so one failure stands among three passes.
    plans.last().botCommand = practiceBot(QStringLiteral("--nameless"));
    for (BotCheckPlan &each : plans)
        each.timeoutMs = 3000;
    BotChecks checks(plans);
    QSignalSpy finished(&checks, &BotChecks::finished);
    // When the first check is over, the others are under way already.
    int underWay = -1;
    connect(&checks, &BotChecks::checked, this, [&checks, &underWay] {
        if (underWay < 0)
            underWay = checks.underWay();
    });
    checks.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(checks.results().size(), 4);
    // Results keep the order of the plans, whichever check ends first: index 2 must be C.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(checks.results().at(i).sent->name, QByteArray(1, char('A' + i)));
    QCOMPARE(checks.results().at(3).verdict, BotCheckVerdict::NoName);
    QVERIFY(!checks.allPassed());
    // As many checks run at once as there are processor threads, up to the four plans, less the
    // one just over: 3 with eight threads, 1 with two.
    QCOMPARE(underWay, std::min(QThread::idealThreadCount(), 4) - 1);
}

void TestBotCheck::a_server_that_lost_its_port_is_started_again_on_another()
{
    // The first server exits as one does when its port was taken; the next one listens.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The marker file carries the state between the two starts: the first finds none, makes it and
    // exits with 1; the second finds it and becomes the real server through exec.
    const QString firstTry = quotedPath(dir.filePath(QStringLiteral("first-try")));
    const QString server = QStringLiteral("sh -c 'if [ -e %1 ]; then exec %2; fi; touch %1; "
                                          "echo cannot listen; exit 1'")
                               .arg(firstTry, practiceServer());
    BotChecks checks({plan(practiceBot(QStringLiteral("--name Alpha")), server)});
    QSignalSpy finished(&checks, &BotChecks::finished);
    checks.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 3 * kTimeoutMs);
    QCOMPARE(checks.results().first().verdict, BotCheckVerdict::Passed);
}

QTEST_GUILESS_MAIN(TestBotCheck)
#include "tst_botcheck.moc"
