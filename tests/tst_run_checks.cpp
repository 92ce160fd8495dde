// What Run refuses before it makes anything: several games at once need every game's server
// and every bot the plan seats on a port of their own.
#include "model/setup.h"
#include "runner/tournament/runchecks.h"

#include <QtTest>

namespace {

// Feeds checkPlaces() small tournaments, each described by a server command line, a list of bots
// and a number of games at once, and checks whether it refuses them and in what words. A data row
// gives its bots in this plain form, and the test turns them into real bots in a Setup, numbered
// from 1 in row order. An accepted row must yield a place with its own port for each game at once.
// A refused one must carry the expected status and a reason that names the bot at fault, if there
// is one.
struct BotRow
{
    QString name;
    QString commandLine;
    QString directory;
    qint32 most = 0;
};

} // namespace

// Lets a test column hold the list, so that QFETCH can hand it back by type.
Q_DECLARE_METATYPE(QList<BotRow>)

class TestRunChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void several_games_at_once_need_the_port_everywhere_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QList<BotRow>>("bots");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("named");
        const QString server = QStringLiteral("server --port {port}");
        // Its port equals the base port used below, yet that does not help: a fixed number is the
        // same in every game, and only {port} can differ.
        const BotRow fixed{QStringLiteral("Alpha"), QStringLiteral("bot --port 16713"), QString(), 7};
        const BotRow placed{QStringLiteral("Beta"), QStringLiteral("bot --port {port}"), QString(), 7};
        // With a single game neither the server nor the bot needs the placeholder, so this row is
        // accepted although both lack it.
        QTest::newRow("one at a time needs no {port}")
            << 1 << QStringLiteral("server") << QList<BotRow>{fixed} << QString() << QString();
        QTest::newRow("a server without {port}")
            << 2 << QStringLiteral("server --port 16713") << QList<BotRow>{placed}
            << QStringLiteral("No {port} For Server") << QString();
        QTest::newRow("a seated bot without {port}")
            << 2 << server << QList<BotRow>{placed, fixed} << QStringLiteral("No {port} For Bot")
            << QStringLiteral("Alpha");
        // The command line still has its fixed port; the placeholder in the directory alone is
        // enough.
        QTest::newRow("{port} in the bot's directory")
            << 3 << server
            << QList<BotRow>{{fixed.name, fixed.commandLine, QStringLiteral("/bots/{port}"), 7}} << QString()
            << QString();
        // Alpha comes second with a most of 0, so it gets no seat and its fixed port does not
        // matter. In the next row it comes first, and Beta's most of 3 leaves 4 of the 7 seats to
        // it, so the same 0 no longer spares it.
        QTest::newRow("a bot the plan never seats")
            << 2 << server << QList<BotRow>{placed, {fixed.name, fixed.commandLine, QString(), 0}}
            << QString() << QString();
        // The first bot fills the places the others' most leave.
        QTest::newRow("the first bot fills the places left")
            << 2 << server
            << QList<BotRow>{{fixed.name, fixed.commandLine, QString(), 0},
                             {placed.name, placed.commandLine, QString(), 3}}
            << QStringLiteral("No {port} For Bot") << QStringLiteral("Alpha");
    }
    void several_games_at_once_need_the_port_everywhere()
    {
        QFETCH(int, atOnce);
        QFETCH(QString, server);
        QFETCH(QList<BotRow>, bots);
        QFETCH(QString, status);
        QFETCH(QString, named);
        Setup setup;
        setup.sServerComm = server;
        qint16 ordinal = 0;
        for (const BotRow &row : bots) {
            auto bot = std::make_shared<Bot>();
            bot->Initialize();
            // The first row gets the ID "1", which firstBotId below refers to; the order of the
            // rows therefore decides who fills the places left.
            bot->setID(QString::number(++ordinal));
            bot->setOrdinal(ordinal);
            bot->setName(row.name);
            bot->setComm(row.commandLine);
            bot->setDir(row.directory);
            // The plan has one round, so only index 0 is set.
            bot->setMax(0, row.most);
            setup.objBots.Add(bot, bot->ID());
        }
        TournamentSetup setUp;
        setUp.general.sIP = QStringLiteral("127.0.0.1");
        setUp.general.sPort = QStringLiteral("16713");
        setUp.general.iRounds = 1;
        setUp.general.iGamesAtOnce = atOnce;
        setUp.firstBotId = QStringLiteral("1");
        std::vector<GamePlace> places;
        const std::optional<TournamentRefusal> refusal = checkPlaces(setUp, setup, &places);
        // An accepted setup counts as an empty status, which is what the accepted rows expect.
        QCOMPARE(refusal ? refusal->status : QString(), status);
        if (!refusal) {
            QCOMPARE(places.size(), static_cast<size_t>(atOnce));
            // Ports count up from the base: 2 games end at 16714, and 3 at 16715.
            QCOMPARE(places.back().port, QString::number(16713 + atOnce - 1));
            // There is no refusal to look into from here on, and the checks below dereference it.
            return;
        }
        // A sentence that says what to change, naming the bot.
        QVERIFY2(refusal->reason.endsWith(QLatin1Char('.')), qPrintable(refusal->reason));
        // Empty for the refusal over the server, where no bot is to blame.
        if (!named.isEmpty()) {
            QVERIFY2(refusal->reason.contains(QStringLiteral("the bot %1 has no {port}").arg(named)),
                     qPrintable(refusal->reason));
            QVERIFY2(refusal->reason.contains(QStringLiteral("takes its port another way")),
                     qPrintable(refusal->reason));
        }
    }
};

QTEST_GUILESS_MAIN(TestRunChecks)
#include "tst_run_checks.moc"
