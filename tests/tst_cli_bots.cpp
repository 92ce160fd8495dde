// Whole tournaments through the built rokal-cli, read back from what they leave about each
// configured bot: bots.txt, seats.txt, and the standings' entrants named by their configuration.
#include "cli/clirun.h"
#include "runner/records/standingsfile.h"
#include "support/clifixture.h"
#include "support/practicebots.h"
#include "support/recordfiles.h"

#include <QSettings>
#include <QtTest>

#include <csignal>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CSV file's rows as field lists, the header first.
QList<QList<QByteArray>> csvTable(const QString &path)
{
    QList<QList<QByteArray>> rows;
    for (const QByteArray &line : contents(path).split('\n'))
        if (!line.isEmpty())
            rows.append(csvFields(line.chopped(1)).value_or(QList<QByteArray>()));
    return rows;
}

// The field of the column titled so in the row whose first field (or second, for the
// standings' Bot) is key.
QByteArray cell(const QList<QList<QByteArray>> &table, const QByteArray &key, const QByteArray &title,
                int keyColumn = 0)
{
    const qsizetype column = table.value(0).indexOf(title);
    for (const QList<QByteArray> &row : table)
        if (row.value(keyColumn) == key)
            return row.value(column, "<no such column>");
    return "<no such row>";
}

} // namespace

Q_DECLARE_METATYPE(QList<BotLine>)

class TestCliBots : public QObject
{
    Q_OBJECT

    std::unique_ptr<CliFixture> m_fixture;

    void writeSettings(const QString &serverOptions, const QList<BotLine> &bots, bool relayed) const
    {
        writePracticeBotSettings(*m_fixture, serverOptions, bots, relayed);
    }

    QString plan(const QString &name, const QList<BotLine> &bots, int games = 1,
                 const QString &tournamentLines = {}) const
    {
        QString round = QStringLiteral("[round1]\ngames = %1\n").arg(games);
        for (const BotLine &bot : bots)
            round += QStringLiteral("bot = %1, %2, %2\n").arg(bot.name).arg(bot.seats);
        return m_fixture->writePlan(name, 1, tournamentLines + round);
    }

    // Runs rokal-cli to its end and gives its standard output; empty when it did not end in time.
    QByteArray runToEnd(const QStringList &arguments)
    {
        const std::unique_ptr<ChildProcess> cli = m_fixture->start(arguments);
        if (!cli || !QTest::qWaitFor([&cli] { return cli->finished(); }, 60000))
            return {};
        return cli->process().readAllStandardOutput();
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<CliFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void bots_file_tells_what_each_bot_did_data();
    void bots_file_tells_what_each_bot_did();
    void bots_sending_one_name_are_two_entrants();
    void a_resumed_tournament_names_its_entrants_as_its_records_do();
};

void TestCliBots::bots_file_tells_what_each_bot_did_data()
{
    QTest::addColumn<QString>("serverOptions");
    QTest::addColumn<QString>("planLines");
    QTest::addColumn<QString>("faulty"); // the practice bot's options for the bot of one seat
    // The faulty bot's row: Seats, Summaries, Exits, Order Time-Outs, and the sum of its power
    // columns (-1: every power column empty).
    QTest::addColumn<QList<QByteArray>>("row");
    QTest::addColumn<int>("powers");
    QTest::addColumn<bool>("ordered"); // Alpha's order times are known

    QTest::newRow("a bot that stops ordering")
        << QStringLiteral("--await-orders") << QString() << QStringLiteral("--order-turns 1")
        << QList<QByteArray>{"1", "0", "0", "1"} << 1 << true;
    QTest::newRow("a bot that exits mid-game")
        << QStringLiteral("--await-orders --pace 100") << QString() << QStringLiteral("--exit-on-turn 2")
        << QList<QByteArray>{"1", "1", "0", "0"} << 1 << true;
    QTest::newRow("a bot that crashes before the game begins")
        << QString() << QStringLiteral("checkBots = no\n") << QStringLiteral("--crash-after-join")
        << QList<QByteArray>{"1", "0", "1", "0"} << 0 << false;
    QTest::newRow("a bot without a relay")
        << QStringLiteral("--await-orders") << QStringLiteral("relay = no\n")
        << QStringLiteral("--order-turns 1") << QList<QByteArray>{"1", "0", "0", ""} << -1 << false;
}

void TestCliBots::bots_file_tells_what_each_bot_did()
{
    QFETCH(QString, serverOptions);
    QFETCH(QString, planLines);
    QFETCH(QString, faulty);
    QFETCH(QList<QByteArray>, row);
    QFETCH(int, powers);
    QFETCH(bool, ordered);

    const QList<BotLine> bots{{QStringLiteral("Faulty"), faulty, 1}, {QStringLiteral("Alpha"), QString(), 6}};
    writeSettings(serverOptions, bots, true);
    const QByteArray output = runToEnd({"--plan", plan(QStringLiteral("Bots"), bots, 1, planLines)});
    QVERIFY(!output.isEmpty());
    const QString folder = m_fixture->folder(QStringLiteral("Bots"));
    const QList<QList<QByteArray>> table = csvTable(folder + QStringLiteral("/bots.txt"));
    QCOMPARE((QList<QByteArray>{cell(table, "Faulty", "Seats"), cell(table, "Faulty", "Summaries"),
                                cell(table, "Faulty", "Exits"), cell(table, "Faulty", "Order Time-Outs")}),
             row);
    int powerSum = 0;
    bool anyPower = false;
    for (const char *power : {"AUS", "ENG", "FRA", "GER", "ITA", "RUS", "TUR"}) {
        const QByteArray games = cell(table, "Faulty", power);
        anyPower = anyPower || !games.isEmpty();
        powerSum += games.toInt();
    }
    QCOMPARE(anyPower ? powerSum : -1, powers);
    QCOMPARE(cell(table, "Alpha", "Seats"), QByteArray("6"));
    // Alpha ordered every turn: no time-out is its, even in a try that timed out.
    QCOMPARE(cell(table, "Alpha", "Order Time-Outs"), powers < 0 ? QByteArray() : QByteArray("0"));
    // Figures read from /proc are there for every bot that was still running at the try's end.
    QVERIFY(!cell(table, "Alpha", "Processor Seconds Per Game").isEmpty());
    QVERIFY(!cell(table, "Alpha", "Most Memory MB").isEmpty());
    QCOMPARE(!cell(table, "Alpha", "Median Order Seconds").isEmpty(), ordered);
    QCOMPARE(!cell(table, "Alpha", "Slowest Order Seconds").isEmpty(), ordered);
    // rokal-cli prints the same table, and --report makes the same file from seats.txt.
    QVERIFY2(output.contains("Order Time-Outs"), output.constData());
    const QByteArray written = contents(folder + QStringLiteral("/bots.txt"));
    QVERIFY(QFile::remove(folder + QStringLiteral("/bots.txt")));
    QVERIFY(!runToEnd({"--report", folder}).isEmpty());
    QCOMPARE(contents(folder + QStringLiteral("/bots.txt")), written);
}

void TestCliBots::bots_sending_one_name_are_two_entrants()
{
    // Alpha2 is another configuration of the same program: it sends Alpha's name and version.
    const QList<BotLine> bots{{QStringLiteral("Alpha"), QString(), 3},
                              {QStringLiteral("Alpha2"), QStringLiteral("--name Alpha"), 4}};
    writeSettings(QStringLiteral("--await-orders"), bots, true);
    QVERIFY(!runToEnd({"--plan", plan(QStringLiteral("Twins"), bots)}).isEmpty());
    const QString folder = m_fixture->folder(QStringLiteral("Twins"));
    const QList<QList<QByteArray>> standings = csvTable(folder + QStringLiteral("/standings.txt"));
    QCOMPARE(standings.value(0).mid(0, 4), (QList<QByteArray>{"Rank", "Bot", "Name", "Version"}));
    QCOMPARE(standings.size(), 3);
    QCOMPARE(cell(standings, "Alpha", "Games", 1), QByteArray("3"));
    QCOMPARE(cell(standings, "Alpha2", "Games", 1), QByteArray("4"));
    QCOMPARE(cell(standings, "Alpha2", "Name", 1), QByteArray("Alpha"));
    // results.txt keeps the names the server gave.
    const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
    QCOMPARE(results.size(), 7);
    for (const QString &line : results)
        QVERIFY2(line.contains(QStringLiteral(",Alpha,1,")), qPrintable(line));
    const QList<QList<QByteArray>> stats = csvTable(folder + QStringLiteral("/stats.csv"));
    QCOMPARE(cell(stats, "Alpha2", "Games", 1), QByteArray("4"));

    // The report made again from the records names them alike.
    const QByteArray written = contents(folder + QStringLiteral("/standings.txt"));
    QVERIFY(!runToEnd({"--report", folder}).isEmpty());
    QCOMPARE(contents(folder + QStringLiteral("/standings.txt")), written);
}

void TestCliBots::a_resumed_tournament_names_its_entrants_as_its_records_do()
{
    const QList<BotLine> bots{{QStringLiteral("Alpha"), QString(), 3},
                              {QStringLiteral("Alpha2"), QStringLiteral("--name Alpha"), 4}};
    writeSettings(QStringLiteral("--pace 50"), bots, true);
    const QString planFile = plan(QStringLiteral("Resumed"), bots, 2);
    {
        // Ctrl+C in the first game ends the tournament after it.
        const std::unique_ptr<ChildProcess> cli = m_fixture->start({"--plan", planFile});
        QVERIFY(cli && QTest::qWaitFor(
                           [&cli] { return cli->process().readAllStandardOutput().contains("Spring 1901"); },
                           30000));
        // A pid of 0 would signal the test's own process group.
        const auto pid = static_cast<pid_t>(cli->processId());
        QVERIFY(pid > 0);
        ::kill(pid, SIGINT);
        QVERIFY(QTest::qWaitFor([&cli] { return cli->finished(); }, 30000));
        QCOMPARE(cli->exitCode(), CliRun::kInterrupted);
    }
    const QString folder = m_fixture->folder(QStringLiteral("Resumed"));
    QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 7);
    QVERIFY(!runToEnd({"--resume", folder}).isEmpty());
    QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 14);

    // Both games count for both entrants, the first one's from the records as the resume found them.
    const QList<QList<QByteArray>> standings = csvTable(folder + QStringLiteral("/standings.txt"));
    QCOMPARE(standings.size(), 3);
    QCOMPARE(cell(standings, "Alpha", "Games", 1), QByteArray("6"));
    QCOMPARE(cell(standings, "Alpha2", "Games", 1), QByteArray("8"));
    const QByteArray written[] = {contents(folder + QStringLiteral("/standings.txt")),
                                  contents(folder + QStringLiteral("/bots.txt"))};
    QVERIFY(!runToEnd({"--report", folder}).isEmpty());
    QCOMPARE(contents(folder + QStringLiteral("/standings.txt")), written[0]);
    QCOMPARE(contents(folder + QStringLiteral("/bots.txt")), written[1]);
    QCOMPARE(cell(csvTable(folder + QStringLiteral("/bots.txt")), "Alpha2", "Seats"), QByteArray("8"));
}

QTEST_GUILESS_MAIN(TestCliBots)
#include "tst_cli_bots.moc"
