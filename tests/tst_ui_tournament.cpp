// Whole tournaments against the practice server and bots, real processes over TCP.
#include "runner/tournament.h"
#include "support/practicetools.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"
#include "support/windowfixture.h"
#include "ui/roundspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <set>

namespace {

QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

class TestTournament : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_work;
    quint16 m_port = 0;
    std::set<qint64> m_groups;

    frmRokal &window() const { return *m_fixture->window; }
    Setup &setup() const { return window().setup(); }
    Tournament &tournament() const { return window().tournament(); }

    QString serverCommand(const QString &options = {}) const
    {
        return quoted(practiceServerPath()) + QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1 ")
                                                  .arg(m_port) +
               options;
    }
    QString botCommand(const QString &name, const QString &version, const QString &options = {}) const
    {
        return quoted(practiceBotPath()) +
               QStringLiteral(" --port %1 --name %2 --version %3 %4").arg(m_port).arg(name, version, options);
    }
    // Replaces the bot list; the first bot is the one with Ordinal 1.
    void useBots(const QList<QStringList> &bots)
    {
        setup().objBots = Bots();
        qint16 ordinal = 0;
        for (const QStringList &fields : bots) {
            auto bot = std::make_shared<Bot>();
            bot->Initialize();
            bot->setID(QString::number(++ordinal));
            bot->setOrdinal(ordinal);
            bot->setName(fields.at(0));
            bot->setComm(fields.at(1));
            setup().objBots.Add(bot, bot->ID());
        }
        window().roundsPage()->FillRoundsGrid();
    }
    void setLimits(int round, const QString &id, qint32 least, qint32 most)
    {
        setup().objBots.Item(id)->setMin(static_cast<qint16>(round - 1), least);
        setup().objBots.Item(id)->setMax(static_cast<qint16>(round - 1), most);
    }
    void run(const QString &name, int rounds)
    {
        m_fixture->child<QLineEdit>("txtName")->setText(name);
        m_fixture->child<QLineEdit>("txtRounds")->setText(QString::number(rounds));
        m_fixture->child<QPushButton>("cmdRun")->click();
    }
    QString folder() const { return tournament().outputFolder(); }
    // "name,version" of one game's results, in any order of the powers; a comma in either
    // stands as it came.
    std::multiset<QString> playersOf(int round, int game) const
    {
        std::multiset<QString> players;
        for (const QString &line : recordLines(folder() + QStringLiteral("/results.txt"))) {
            const QStringList fields = line.split(QLatin1Char(','));
            if (fields.at(0).toInt() == round && fields.at(1).toInt() == game)
                players.insert(fields.mid(5, fields.size() - 7).join(QLatin1Char(',')));
        }
        return players;
    }
    void rememberGroups()
    {
        for (const qint64 pid : tournament().processIds())
            if (pid > 0)
                m_groups.insert(pid);
    }
    void verifyNothingSurvives()
    {
        for (const qint64 group : m_groups)
            QTRY_VERIFY2_WITH_TIMEOUT(!groupHasLiveMember(static_cast<pid_t>(group)),
                                      qPrintable(QStringLiteral("group %1 still runs").arg(group)), 5000);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_work = std::make_unique<QTemporaryDir>();
        m_port = freeLoopbackPort();
        m_groups.clear();
        tournament().setProgramDirectory(m_work->path());
        m_fixture->child<QLineEdit>("txtIP")->setText(QStringLiteral("127.0.0.1"));
        m_fixture->child<QLineEdit>("txtPort")->setText(QString::number(m_port));
        setup().lGSTO = 10;
        setup().lTurnTO = 10;
        setup().lEOGTO = 5;
        setup().sServerComm = serverCommand();
        connect(&tournament(), &Tournament::gameLaunched, this, &TestTournament::rememberGroups);
    }
    void cleanup()
    {
        m_fixture.reset();
        verifyNothingSurvives();
        m_work.reset();
    }

    void two_rounds_seat_the_round_plan_and_record_every_game()
    {
        useBots({{"Alpha", botCommand("Alpha", "1.0")},
                 {"Beta", botCommand("Beta", "2b")},
                 {"Gamma", botCommand("Gamma", "3,1")}});
        setLimits(1, "2", 2, 2);
        setLimits(1, "3", 5, 5);
        setLimits(2, "2", 3, 3);
        m_fixture->child<QCheckBox>("chkCenters")->setChecked(true);
        setup().lNumGames = Setup::filledGames();
        setup().lNumGames[0] = 2;
        setup().lNumGames[1] = 2;
        run(QStringLiteral("Real"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 60000);
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));

        QStringList expected = {" - Tournament Starting", ""};
        for (int round = 1; round <= 2; ++round) {
            expected << QStringLiteral(" - Starting Round %1 of 2").arg(round) << "";
            for (int game = 1; game <= 2; ++game)
                expected << QStringLiteral(" - Starting Round %1 Game %2 of 2 Try 1").arg(round).arg(game)
                         << " - Spring 1901" << " - Fall 1901"
                         << QStringLiteral(" - Ending Round %1 Game %2 of 2 Try 1").arg(round).arg(game) << ""
                         << "";
            expected << QStringLiteral(" - Ending Round %1 of 2").arg(round) << "";
        }
        expected << " - Ending Tournament";
        QCOMPARE(logTexts(folder()).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));

        const std::multiset<QString> round1 = {"Beta,2b", "Beta,2b", "Gamma,3,1", "Gamma,3,1",
                                               "Gamma,3,1", "Gamma,3,1", "Gamma,3,1"};
        const std::multiset<QString> round2 = {"Beta,2b", "Beta,2b", "Beta,2b", "Alpha,1.0",
                                               "Alpha,1.0", "Alpha,1.0", "Alpha,1.0"};
        QVERIFY(playersOf(1, 1) == round1 && playersOf(1, 2) == round1);
        QVERIFY(playersOf(2, 1) == round2 && playersOf(2, 2) == round2);
        QCOMPARE(recordLines(folder() + QStringLiteral("/debug.txt")).size(), 4);

        static const QRegularExpression record(QStringLiteral("^([12]),([12]),1,(1900|1901),[0-7],\\d+$"));
        const QStringList centres = recordLines(folder() + QStringLiteral("/centers.txt"));
        QVERIFY(!centres.isEmpty());
        for (const QString &line : centres)
            QVERIFY2(record.match(line).hasMatch(), qPrintable(line));
        QVERIFY(centres.first().startsWith(QStringLiteral("1,1,1,1900,")));
        QVERIFY(centres.last().startsWith(QStringLiteral("2,2,1,1901,")));
        verifyNothingSurvives();
    }

    void rounds_page_plan_decides_who_plays()
    {
        useBots({{"Alpha", botCommand("Alpha", "1")}, {"Beta", botCommand("Beta", "1")}});
        auto *grid = m_fixture->child<QTableWidget>("fgdRounds");
        grid->setCurrentCell(1, 1);
        m_fixture->child<QLineEdit>("txtMin")->setText(QStringLiteral("6"));
        run(QStringLiteral("Plan"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        const std::multiset<QString> expected = {"Beta,1", "Beta,1", "Beta,1", "Beta,1",
                                                 "Beta,1", "Beta,1", "Alpha,1"};
        QVERIFY(playersOf(1, 1) == expected);
    }

    void server_that_never_starts_is_relaunched_with_the_next_try()
    {
        // The first start never begins a game; the second plays normally.
        QFile script(m_work->path() + QStringLiteral("/server.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nif [ -e tried ]; then exec %1; fi\ntouch tried\nexec %2\n")
                         .arg(serverCommand(), serverCommand(QStringLiteral("--never-start")))
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        setup().sServerComm = QStringLiteral("server.sh");
        setup().sServerDir = m_work->path();
        setup().lGSTO = 1;
        useBots({{"Alpha", botCommand("Alpha", "1")}});
        run(QStringLiteral("Retry"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        QCOMPARE(logTexts(folder()).mid(4, 6),
                 QStringList({" - Starting Round 1 Game 1 of 1 Try 1", " - Game Timed Out", "",
                              " - Starting Round 1 Game 1 of 1 Try 2", " - Spring 1901", " - Fall 1901"}));
        QCOMPARE(recordLines(folder() + QStringLiteral("/results.txt")).size(), 7);
        QVERIFY(recordLines(folder() + QStringLiteral("/results.txt")).first().startsWith(QStringLiteral("1,1,2,1901,")));
    }

    void pause_holds_the_next_game_until_continue()
    {
        useBots({{"Alpha", botCommand("Alpha", "1")}});
        setup().sServerComm = serverCommand(QStringLiteral("--pace 20"));
        setup().lNumGames[0] = 2;
        run(QStringLiteral("Pause"), 1);
        auto *button = m_fixture->child<QPushButton>("cmdRun");
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(window().status(1), QStringLiteral("Paused"), 30000);
        QCOMPARE(tournament().game(), qint16(1));
        QTest::qWait(300);
        QCOMPARE(tournament().game(), qint16(1));
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        QCOMPARE(recordLines(folder() + QStringLiteral("/results.txt")).size(), 14);
    }

    void end_of_game_time_out_stops_processes_that_stay_data()
    {
        QTest::addColumn<QString>("serverOptions");
        QTest::addColumn<QString>("botOptions");
        QTest::addColumn<int>("grace");
        QTest::newRow("no grace stops everything at once") << "--linger" << "--linger" << 0;
        QTest::newRow("lingering server stopped at its deadline") << "--linger" << "" << 1;
        QTest::newRow("bot that ignores SIGTERM") << "" << "--ignore-term --linger" << 1;
        QTest::newRow("bot that leaves a child") << "" << "--orphan-child" << 1;
    }
    void end_of_game_time_out_stops_processes_that_stay()
    {
        QFETCH(QString, serverOptions);
        QFETCH(QString, botOptions);
        QFETCH(int, grace);
        setup().sServerComm = serverCommand(serverOptions);
        setup().lEOGTO = grace;
        useBots({{"Stubborn", botCommand("Stubborn", "1", botOptions)}});
        run(QStringLiteral("Stay"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), 30000);
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));
        QCOMPARE(recordLines(folder() + QStringLiteral("/results.txt")).size(), 7);
        verifyNothingSurvives();
    }

    void closing_the_window_stops_the_game_and_closes_the_files()
    {
        setup().sServerComm = serverCommand(QStringLiteral("--never-start"));
        useBots({{"Stubborn", botCommand("Stubborn", "1", QStringLiteral("--ignore-term"))}});
        run(QStringLiteral("Closed"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_groups.empty(), 10000);
        const QString records = folder();
        window().close();
        QVERIFY(!tournament().running());
        verifyNothingSurvives();
        QCOMPARE(logTexts(records).constLast(), QStringLiteral(" - Tournament Abandoned"));
    }

    void launch_that_cannot_succeed_ends_the_tournament_cleanly_data()
    {
        QTest::addColumn<bool>("withBots");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing program") << true << "no-such-bot";
        QTest::newRow("no bot at all") << false << "no bot";
    }
    void launch_that_cannot_succeed_ends_the_tournament_cleanly()
    {
        QFETCH(bool, withBots);
        QFETCH(QString, named);
        if (withBots) {
            useBots({{"Alpha", botCommand("Alpha", "1")}, {"Ghost", QStringLiteral("no-such-bot --fast")}});
            setLimits(1, "2", 1, 1);
        } else {
            useBots({});
        }
        run(QStringLiteral("Missing"), 1);
        QVERIFY(!tournament().running());
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        QCOMPARE(window().status(2), QStringLiteral("Launch Failed"));
        QVERIFY(m_fixture->child<QLineEdit>("txtName")->isEnabled());
        QCOMPARE(m_fixture->child<QPushButton>("cmdRun")->text(), QStringLiteral("Run"));
        const QStringList log = logTexts(folder());
        QVERIFY2(log.join(QLatin1Char('\n')).contains(named), qPrintable(log.join(QLatin1Char('\n'))));
        QCOMPARE(log.constLast(), QStringLiteral(" - Tournament Stopped"));
        rememberGroups();
    }
};

QTEST_MAIN(TestTournament)
#include "tst_ui_tournament.moc"
