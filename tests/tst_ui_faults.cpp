// Tournaments against practice servers and bots that misbehave, real processes over TCP.
// Whatever they do, the tournament must come to its end with every finished game recorded and
// nothing of its processes left running.
#include "runner/tournament.h"
#include "support/practicetools.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"
#include "support/windowfixture.h"
#include "ui/roundspage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

namespace {

constexpr int kTournamentMs = 30000;

QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The log of one game of a one-game tournament that was played to its summary, after its start line.
QStringList playedTry(int attempt)
{
    return {QStringLiteral(" - Starting Round 1 Game 1 of 1 Try %1").arg(attempt),
            QStringLiteral(" - Spring 1901"),
            QStringLiteral(" - Fall 1901"),
            QStringLiteral(" - Ending Round 1 Game 1 of 1 Try %1").arg(attempt),
            QString(),
            QString()};
}

QStringList tournamentLog(const QStringList &games)
{
    return QStringList{" - Tournament Starting", "", " - Starting Round 1 of 1", ""} + games +
           QStringList{" - Ending Round 1 of 1", "", " - Ending Tournament"};
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_work;
    quint16 m_port = 0;
    std::set<qint64> m_groups;
    // Status panels 1 and 4 as each launch found them, before it let any event run.
    QList<QStringList> m_statusAtLaunch;

    frmRokal &window() const { return *m_fixture->window; }
    Setup &setup() const { return window().setup(); }
    Tournament &tournament() const { return window().tournament(); }
    QString folder() const { return tournament().outputFolder(); }
    QString workPath(const QString &name) const { return m_work->filePath(name); }

    QString serverCommand(const QString &options = {}) const
    {
        return quoted(practiceServerPath()) +
               QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1 ").arg(m_port) + options;
    }
    QString botCommand(const QString &name, const QString &options = {}) const
    {
        return quoted(practiceBotPath()) +
               QStringLiteral(" --port %1 --name %2 --version 1 %3").arg(m_port).arg(name, options);
    }
    // A program that misbehaves the first time it is started and behaves from then on, so that a
    // fault that would repeat on every try lets the game be played on the next one.
    QString firstStartThen(const QString &name, const QString &first, const QString &after) const
    {
        const QString path = workPath(name + QStringLiteral(".sh"));
        const QString marker = workPath(name + QStringLiteral(".tried"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        script.write(QStringLiteral("#!/bin/sh\nif [ -e '%1' ]; then exec %2; fi\ntouch '%1'\nexec %3\n")
                         .arg(marker, after, first)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return quoted(path);
    }
    // Replaces the bot list with Alpha, the bot with Ordinal 1, filling every place that the
    // odd bot (one copy in every game) leaves.
    void useBots(const QString &oddCommand, const QString &oddDirectory = {})
    {
        setup().objBots = Bots();
        const QList<QStringList> bots = {{"Alpha", botCommand(QStringLiteral("Alpha")), QString()},
                                         {"Odd", oddCommand, oddDirectory}};
        qint16 ordinal = 0;
        for (const QStringList &fields : bots) {
            auto bot = std::make_shared<Bot>();
            bot->Initialize();
            bot->setID(QString::number(++ordinal));
            bot->setOrdinal(ordinal);
            bot->setName(fields.at(0));
            bot->setComm(fields.at(1));
            bot->setDir(fields.at(2));
            setup().objBots.Add(bot, bot->ID());
        }
        setup().objBots.Item(QStringLiteral("2"))->setMin(0, 1);
        setup().objBots.Item(QStringLiteral("2"))->setMax(0, 1);
        window().roundsPage()->FillRoundsGrid();
    }
    void run(const QString &name)
    {
        m_fixture->child<QLineEdit>("txtName")->setText(name);
        m_fixture->child<QLineEdit>("txtRounds")->setText(QStringLiteral("1"));
        m_fixture->child<QPushButton>("cmdRun")->click();
    }
    QStringList results() const { return recordLines(folder() + QStringLiteral("/results.txt")); }
    QStringList debugLines() const { return recordLines(folder() + QStringLiteral("/debug.txt")); }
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
    void verifyCompletedWithOneGame(int attempt)
    {
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));
        const QStringList lines = results();
        QCOMPARE(lines.size(), 7);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("1,1,%1,1901,").arg(attempt)), qPrintable(line));
        QCOMPARE(lines.filter(QStringLiteral(",Odd,1,")).size(), 1);
        QCOMPARE(debugLines().size(), 1);
        verifyNothingSurvives();
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_work = std::make_unique<QTemporaryDir>();
        m_port = freeLoopbackPort();
        m_groups.clear();
        m_statusAtLaunch.clear();
        tournament().setProgramDirectory(m_work->path());
        m_fixture->child<QLineEdit>("txtIP")->setText(QStringLiteral("127.0.0.1"));
        m_fixture->child<QLineEdit>("txtPort")->setText(QString::number(m_port));
        setup().lGSTO = 1;
        setup().lTurnTO = 1;
        setup().lEOGTO = 1;
        setup().sServerComm = serverCommand();
        connect(&tournament(), &Tournament::gameLaunched, this, &TestFaults::rememberGroups);
        connect(&tournament(), &Tournament::serverStarted, this, [this] {
            m_statusAtLaunch.append({window().status(1), window().status(4)});
        });
    }
    void cleanup()
    {
        m_fixture.reset();
        verifyNothingSurvives();
        m_work.reset();
    }

    void stalled_game_is_timed_out_and_played_again_data()
    {
        QTest::addColumn<QString>("serverFirst");
        QTest::addColumn<QString>("botFirst");
        QTest::addColumn<QString>("botAlways");
        QTest::addColumn<QStringList>("firstTry");

        QTest::newRow("server exits in mid-game") << "--crash-after 1"
                                                  << ""
                                                  << "" << QStringList{" - Spring 1901"};
        QTest::newRow("server never listens") << "--never-listen"
                                              << ""
                                              << "" << QStringList{};
        QTest::newRow("header promises more than ever comes") << "--desync-after 1"
                                                              << ""
                                                              << "" << QStringList{" - Spring 1901"};
        QTest::newRow("server closes before the summary and exits")
            << "--close-before-summary"
            << ""
            << "" << QStringList{" - Spring 1901", " - Fall 1901"};
        QTest::newRow("server closes before the summary and stays")
            << "--close-before-summary --linger"
            << ""
            << "" << QStringList{" - Spring 1901", " - Fall 1901"};
        QTest::newRow("bot exits at once") << ""
                                           << "--exit-at-once"
                                           << "" << QStringList{};
        QTest::newRow("held game with a bot that ignores SIGTERM")
            << "--never-start"
            << ""
            << "--ignore-term --linger" << QStringList{};
        QTest::newRow("held game with a bot that leaves a child") << "--never-start"
                                                                  << ""
                                                                  << "--orphan-child" << QStringList{};
    }
    void stalled_game_is_timed_out_and_played_again()
    {
        QFETCH(QString, serverFirst);
        QFETCH(QString, botFirst);
        QFETCH(QString, botAlways);
        QFETCH(QStringList, firstTry);
        if (!serverFirst.isEmpty())
            setup().sServerComm =
                firstStartThen(QStringLiteral("server"), serverCommand(serverFirst), serverCommand());
        const QString odd = botCommand(QStringLiteral("Odd"), botAlways);
        useBots(botFirst.isEmpty()
                    ? odd
                    : firstStartThen(QStringLiteral("odd"), odd + QLatin1Char(' ') + botFirst, odd));
        run(QStringLiteral("Stalled"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);

        const QStringList timedOut = QStringList{" - Starting Round 1 Game 1 of 1 Try 1"} + firstTry +
                                     QStringList{" - Game Timed Out", ""};
        QCOMPARE(logTexts(folder()).join(QLatin1Char('\n')),
                 tournamentLog(timedOut + playedTry(2)).join(QLatin1Char('\n')));
        QCOMPARE(m_statusAtLaunch.size(), 2);
        QCOMPARE(m_statusAtLaunch.at(1), (QStringList{"Game Timed Out", "Killing Bots"}));
        verifyCompletedWithOneGame(2);
    }

    void game_is_played_through_faults_that_do_not_stall_it_data()
    {
        QTest::addColumn<QString>("serverOptions");
        QTest::addColumn<qint32>("startTimeOut");

        // The late listener is given a start time-out well past its delay: the point is that a
        // refused first connection is tried again, not how fast.
        QTest::newRow("server listens late") << "--listen-delay 300" << 3;
        QTest::newRow("garbage between the messages") << "--garbage" << 1;
        QTest::newRow("garbage in pieces") << "--garbage --fragment" << 1;
        QTest::newRow("garbage several to a write") << "--garbage --coalesce" << 1;
    }
    void game_is_played_through_faults_that_do_not_stall_it()
    {
        QFETCH(QString, serverOptions);
        QFETCH(qint32, startTimeOut);
        setup().sServerComm = serverCommand(serverOptions);
        setup().lGSTO = startTimeOut;
        useBots(botCommand(QStringLiteral("Odd")));
        m_fixture->child<QCheckBox>("chkCenters")->setChecked(true);
        run(QStringLiteral("Played"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);

        QCOMPARE(logTexts(folder()).join(QLatin1Char('\n')),
                 tournamentLog(playedTry(1)).join(QLatin1Char('\n')));
        // The opening position and the one after the Fall, 34 centres each, and nothing read
        // out of the nonsense between them.
        static const QRegularExpression record(QStringLiteral("^1,1,1,(1900|1901),[0-7],\\d+$"));
        const QStringList centres = recordLines(folder() + QStringLiteral("/centers.txt"));
        QCOMPARE(centres.size(), 68);
        for (const QString &line : centres)
            QVERIFY2(record.match(line).hasMatch(), qPrintable(line));
        verifyCompletedWithOneGame(1);
    }

    void pause_during_a_timed_out_game_holds_after_its_next_try()
    {
        setup().sServerComm = firstStartThen(QStringLiteral("server"),
                                             serverCommand(QStringLiteral("--never-start")), serverCommand());
        setup().lNumGames[0] = 2;
        useBots(botCommand(QStringLiteral("Odd")));
        run(QStringLiteral("Paused"));
        auto *button = m_fixture->child<QPushButton>("cmdRun");
        button->click();
        QCOMPARE(button->text(), QStringLiteral("Continue"));
        QTRY_COMPARE_WITH_TIMEOUT(window().status(1), QStringLiteral("Paused"), kTournamentMs);
        QCOMPARE(tournament().game(), qint16(1));
        QCOMPARE(logTexts(folder()).mid(4),
                 (QStringList{" - Starting Round 1 Game 1 of 2 Try 1", " - Game Timed Out", "",
                              " - Starting Round 1 Game 1 of 2 Try 2", " - Spring 1901", " - Fall 1901",
                              " - Ending Round 1 Game 1 of 2 Try 2", "", ""}));
        QCOMPARE(results().size(), 7);
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);
        QCOMPARE(window().status(2), QStringLiteral("Tournament Completed"));
        QCOMPARE(results().size(), 14);
        QCOMPARE(results().filter(QRegularExpression(QStringLiteral("^1,2,1,1901,"))).size(), 7);
        verifyNothingSurvives();
    }

    void launch_that_cannot_succeed_stops_the_tournament_data()
    {
        QTest::addColumn<QString>("serverDir");
        QTest::addColumn<QString>("oddProgram");
        QTest::addColumn<QString>("oddDir");
        QTest::addColumn<QString>("named");

        QTest::newRow("server's directory is gone") << "gone"
                                                    << ""
                                                    << ""
                                                    << "gone";
        QTest::newRow("bot's directory is gone") << ""
                                                 << ""
                                                 << "gone"
                                                 << "gone";
        QTest::newRow("bot's program is missing") << ""
                                                  << "./odd-bot"
                                                  << "."
                                                  << "odd-bot";
    }
    void launch_that_cannot_succeed_stops_the_tournament()
    {
        QFETCH(QString, serverDir);
        QFETCH(QString, oddProgram);
        QFETCH(QString, oddDir);
        QFETCH(QString, named);
        const auto inWork = [this](const QString &name) { return name.isEmpty() ? name : workPath(name); };
        setup().sServerDir = inWork(serverDir);
        useBots(oddProgram.isEmpty() ? botCommand(QStringLiteral("Odd")) : oddProgram, inWork(oddDir));
        run(QStringLiteral("Failed"));
        rememberGroups();
        QVERIFY(!tournament().running());
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        QCOMPARE(window().status(2), QStringLiteral("Launch Failed"));
        QVERIFY(m_fixture->child<QLineEdit>("txtName")->isEnabled());
        QCOMPARE(m_fixture->child<QPushButton>("cmdRun")->text(), QStringLiteral("Run"));
        const QStringList log = logTexts(folder());
        QCOMPARE(log.mid(log.size() - 3, 2).constLast(), QString());
        const QString reason = log.at(log.size() - 3);
        QVERIFY2(reason.startsWith(QStringLiteral(" - Cannot Start Game: ")) && reason.contains(named),
                 qPrintable(reason));
        QCOMPARE(log.constLast(), QStringLiteral(" - Tournament Stopped"));
        QVERIFY(results().isEmpty());
        verifyNothingSurvives();

        // The set-up is free again: once what was missing is there, the next run plays.
        QVERIFY(QDir().mkpath(workPath(QStringLiteral("gone"))));
        QVERIFY(QFile::link(practiceBotPath(), workPath(QStringLiteral("odd-bot"))));
        if (!oddProgram.isEmpty())
            setup()
                .objBots.Item(QStringLiteral("2"))
                ->setComm(oddProgram + QStringLiteral(" --port %1 --name Odd --version 1").arg(m_port));
        run(QStringLiteral("Mended"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);
        verifyCompletedWithOneGame(1);
    }

    void folder_that_cannot_be_made_starts_no_process()
    {
        // Only the last level is made, so a program directory that is gone makes nothing.
        const QString gone = workPath(QStringLiteral("gone"));
        tournament().setProgramDirectory(gone);
        useBots(botCommand(QStringLiteral("Odd")));
        run(QStringLiteral("Nowhere"));
        QVERIFY(!tournament().running());
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        QCOMPARE(window().status(2), QStringLiteral("Folder Not Created"));
        QVERIFY(m_statusAtLaunch.isEmpty());
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(m_fixture->child<QLineEdit>("txtName")->isEnabled());
        QCOMPARE(m_fixture->child<QPushButton>("cmdRun")->text(), QStringLiteral("Run"));

        QVERIFY(QDir().mkpath(gone));
        run(QStringLiteral("Somewhere"));
        QTRY_VERIFY_WITH_TIMEOUT(!tournament().running(), kTournamentMs);
        QCOMPARE(folder(), gone + QStringLiteral("/Somewhere"));
        verifyCompletedWithOneGame(1);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_ui_faults.moc"
