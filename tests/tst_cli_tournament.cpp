// Whole tournaments through the built rokal-cli, with no display, against the practice server
// and bots: real processes over TCP, the folder checked as the window's tournaments are.
#include "model/setupsection.h"
#include "support/clifixture.h"
#include "support/filesizelimit.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"

#include <QSettings>
#include <QtTest>

#include <csignal>
#include <map>
#include <set>

namespace {

// Whether a process started for the fixture's port still runs (zombies left out).
bool anyProcessOnPort(quint16 port)
{
    const QByteArray word = "\0--port\0" + QByteArray::number(port) + '\0';
    for (const QString &pid : processIds()) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->fields.value(0) != "Z" && cmdline.open(QIODevice::ReadOnly) &&
            ('\0' + cmdline.readAll()).contains(word))
            return true;
    }
    return false;
}

// "name,version" of every power of each game, game by game ("1,2" for round 1 game 2).
std::map<QString, std::multiset<QString>> seated(const QString &folder)
{
    std::map<QString, std::multiset<QString>> games;
    for (const QString &line : recordLines(folder + QStringLiteral("/results.txt"))) {
        const QStringList fields = line.split(QLatin1Char(','));
        games[fields.mid(0, 2).join(QLatin1Char(','))].insert(fields.mid(5, 2).join(QLatin1Char(',')));
    }
    return games;
}

QStringList lines(const QByteArray &output)
{
    QStringList found = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    if (found.constLast().isEmpty())
        found.removeLast();
    return found;
}

} // namespace

class TestCliTournament : public QObject
{
    Q_OBJECT

    std::unique_ptr<CliFixture> m_fixture;
    QByteArray m_output;

    // Everything the program has printed on stdout so far.
    QByteArray output(ChildProcess &cli)
    {
        m_output += cli.process().readAllStandardOutput();
        return m_output;
    }

    // Runs rokal-cli to its end and returns its exit status.
    int runToEnd(const QStringList &arguments)
    {
        m_output.clear();
        const std::unique_ptr<ChildProcess> cli = m_fixture->start(arguments);
        if (!cli)
            return -1;
        if (!QTest::qWaitFor([&cli] { return cli->finished(); }, 60000))
            return -2;
        output(*cli);
        m_errors = cli->errorOutput();
        return cli->exitCode();
    }
    QByteArray m_errors;

    // Starts rokal-cli on a plan of three games and waits until the first is under way.
    std::unique_ptr<ChildProcess> startInMidGame(const QString &serverOptions)
    {
        m_output.clear();
        m_fixture->writeSettings(m_fixture->serverCommand(serverOptions), {"Alpha"});
        const QString plan =
            m_fixture->writePlan(QStringLiteral("Stopped"), 1, QStringLiteral("[round1]\ngames = 3\n"));
        std::unique_ptr<ChildProcess> cli = m_fixture->start({"--plan", plan});
        if (cli && !QTest::qWaitFor([&] { return output(*cli).contains(" - Spring 1901"); }, 30000))
            qWarning("the first game never began");
        return cli;
    }

    // The fixture's settings with three bots and a server whose second start, game 2's first
    // try, runs with secondOptions; every other start plays one quick year.
    void writeSecondStartSettings(const QString &name, const QString &secondOptions)
    {
        const QString counter = m_fixture->path(name + QStringLiteral(".starts"));
        const QString script = m_fixture->path(name + QStringLiteral(".sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("#!/bin/sh\nn=$(cat '%1' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '%1'\n"
                           "if [ $n -eq 2 ]; then exec %2; fi\nexec %3\n")
                .arg(counter, m_fixture->serverCommand(secondOptions), m_fixture->serverCommand())
                .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        m_fixture->writeSettings(quotedPath(script), {"Alpha", "Beta", "Gamma"});
        QSettings(m_fixture->settingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("timeouts/lGSTO"), QStringLiteral("3"));
    }
    QString mixedPlan(const QString &name)
    {
        return m_fixture->writePlan(
            name, 1,
            QStringLiteral("[round1]\ngames = 3\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n"));
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<CliFixture>(); }
    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 10000);
        m_fixture.reset();
    }

    void a_whole_tournament_is_played_and_recorded()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha", "Beta", "Gamma"});
        const QString plan =
            m_fixture->writePlan(QStringLiteral("Real"), 2,
                                 QStringLiteral("logCenters = yes\n"
                                                "[round1]\ngames = 2\nbot = Beta, 2, 2\nbot = Gamma, 5, 5\n"
                                                "[round2]\ngames = 2\nbot = Beta, 3, 3\n"));
        QCOMPARE(runToEnd({"--plan", plan}), 0);
        QCOMPARE(m_errors, QByteArray());
        const QString folder = m_fixture->folder(QStringLiteral("Real"));

        QStringList expected = {" - Tournament Starting", ""};
        QStringList printed = {" - Tournament Starting"};
        for (int round = 1; round <= 2; ++round) {
            expected << QStringLiteral(" - Starting Round %1 of 2").arg(round) << "";
            printed << expected.at(expected.size() - 2);
            for (int game = 1; game <= 2; ++game) {
                const QStringList gameLines = {
                    QStringLiteral(" - Starting Round %1 Game %2 of 2 Try 1").arg(round).arg(game),
                    " - Spring 1901", " - Fall 1901",
                    QStringLiteral(" - Ending Round %1 Game %2 of 2 Try 1").arg(round).arg(game)};
                expected << gameLines << ""
                         << "";
                for (const QString &line : gameLines)
                    printed << QStringLiteral("[%1/4] ").arg(2 * round + game - 2) + line;
            }
            expected << QStringLiteral(" - Ending Round %1 of 2").arg(round) << "";
            printed << expected.at(expected.size() - 2);
        }
        expected << " - Ending Tournament";
        // And the summary line, which problems.txt gets too.
        printed << " - Ending Tournament"
                << " - 4 of 4 games played, 0 given up";
        QCOMPARE(logTexts(folder).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
        QCOMPARE(logTexts(folder, QStringLiteral("problems.txt")),
                 QStringList{" - 4 of 4 games played, 0 given up"});

        // The terminal shows the log's event lines, each game's with its place in the tournament.
        static const QRegularExpression date(QStringLiteral("^(\\[\\d/4\\] )?\\S.*?\\S(?= - )"));
        QStringList shown;
        const QStringList out = lines(m_output);
        const qsizetype standings = out.indexOf(QString());
        for (const QString &line : out.mid(0, standings)) {
            const QRegularExpressionMatch match = date.match(line);
            shown << match.captured(1) + line.mid(match.capturedLength());
        }
        QCOMPARE(shown.join(QLatin1Char('\n')), printed.join(QLatin1Char('\n')));

        const std::multiset<QString> round1 = {"Beta,1",  "Beta,1",  "Gamma,1", "Gamma,1",
                                               "Gamma,1", "Gamma,1", "Gamma,1"};
        const std::multiset<QString> round2 = {"Beta,1",  "Beta,1",  "Beta,1", "Alpha,1",
                                               "Alpha,1", "Alpha,1", "Alpha,1"};
        const auto games = seated(folder);
        QCOMPARE(games.size(), size_t(4));
        QVERIFY(games.at("1,1") == round1 && games.at("1,2") == round1);
        QVERIFY(games.at("2,1") == round2 && games.at("2,2") == round2);
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 4);
        const QStringList centres = recordLines(folder + QStringLiteral("/centers.txt"));
        QVERIFY(!centres.isEmpty() && centres.first().startsWith(QStringLiteral("1,1,1,1900,")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/moves.txt")));

        // The standings table follows the events when the tournament wrote one.
        if (QFile::exists(folder + QStringLiteral("/standings.txt"))) {
            QVERIFY2(standings > 0 && out.size() > standings + 1, m_output.constData());
            QVERIFY(out.at(standings + 1).startsWith(QStringLiteral("Rank")));
            // Then the figures per game with their intervals, ending with the field's row.
            const qsizetype intervals = out.indexOf(QString(), standings + 1);
            QVERIFY2(intervals > 0 && out.at(intervals + 1).contains(QStringLiteral("Draw-Size Low 95%")),
                     m_output.constData());
            // Then the table of bots.txt, after a blank line.
            const qsizetype bots = out.indexOf(QString(), intervals + 1);
            QVERIFY2(bots > 0 && out.at(bots - 1).startsWith(QStringLiteral("All ")), m_output.constData());
            QVERIFY(out.at(bots + 1).startsWith(QStringLiteral("Bot ")));
            QVERIFY(out.constLast().startsWith(QStringLiteral("Gamma ")));
        }

        // --report writes the tables again from the folder alone, byte for byte as the tournament
        // wrote them after its last game: centers.txt holds the centres by year the games showed.
        QStringList written;
        for (const char *name : {"standings.txt", "stats.csv", "report.html"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            written << QString::fromUtf8(file.readAll());
            file.close();
            QVERIFY(file.remove());
        }
        QVERIFY(written.at(2).count(QStringLiteral("<svg class=\"centres\"")) == 4);
        QCOMPARE(runToEnd({"--report", folder}), 0);
        QVERIFY2(m_output.startsWith("Wrote "), m_output.constData());
        QVERIFY(m_output.contains("Draw-Size Low 95%"));
        for (const char *name : {"standings.txt", "stats.csv", "report.html"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            QCOMPARE(QString::fromUtf8(file.readAll()), written.takeFirst());
        }
        QCOMPARE(runToEnd({"--report", m_fixture->path(QStringLiteral("nowhere"))}), 2);
        QVERIFY(m_errors.contains("holds no results.txt"));
    }

    void quiet_prints_only_the_problems()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Broken"});
        {
            QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("bot1/sBotComm"), QStringLiteral("sh -c 'exit 3'"));
            ini.setValue(QStringLiteral("games/iMaxTries"), QStringLiteral("1"));
        }
        // Its only game given up, the tournament ran to its end but is not complete.
        QCOMPARE(runToEnd({"--quiet", "--name", "Quiet", "--address", "127.0.0.1", "--port",
                           QString::number(m_fixture->port())}),
                 3);
        const QStringList out = lines(m_output);
        QVERIFY2(!out.isEmpty(), m_errors.constData());
        for (const QString &line : out.mid(0, out.size() - 1))
            QVERIFY2(line.contains(QStringLiteral("Round 1 Game 1 Try 1: ")), qPrintable(line));
        QVERIFY2(
            out.constLast().endsWith(QStringLiteral(" - 0 of 1 games played, 1 given up: Round 1 Game 1")),
            qPrintable(out.constLast()));
        QVERIFY2(
            m_errors.contains("rokal-cli: the tournament gave games up: 0 of 1 games played, 1 given up"),
            m_errors.constData());
        QVERIFY2(m_output.contains("(bot \"Broken\") exited with code 3"), m_output.constData());
        QCOMPARE(logTexts(m_fixture->folder(QStringLiteral("Quiet"))).constLast(),
                 QStringLiteral(" - Ending Tournament"));
    }

    void a_plan_plays_several_games_at_once_each_line_tagged_with_its_game_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::newRow("two at once") << 2;
        QTest::newRow("four at once") << 4;
    }
    void a_plan_plays_several_games_at_once_each_line_tagged_with_its_game()
    {
        QFETCH(int, atOnce);
        if (mostGamesAtOnce() < atOnce)
            QSKIP("this machine has too few processors");
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        {
            // Each game's server and bots on its own port.
            QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("server/sComm"),
                         quotedPath(practiceServerPath()) +
                             QStringLiteral(" --address {host} --port {port} --years 2 --pace 10"));
            ini.setValue(QStringLiteral("bot1/sBotComm"),
                         quotedPath(practiceBotPath()) +
                             QStringLiteral(" --host {host} --port {port} --name Alpha"));
        }
        const QString plan = m_fixture->writePlan(
            QStringLiteral("Parallel"), 2,
            QStringLiteral("gamesAtOnce = %1\n[round1]\ngames = 4\n[round2]\ngames = 2\n").arg(atOnce));
        QCOMPARE(runToEnd({"--plan", plan}), 0);
        const QString folder = m_fixture->folder(QStringLiteral("Parallel"));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 42);
        const QStringList log = logTexts(folder);
        // The second game began before the first was over, and log.txt names each line's game.
        QVERIFY(log.indexOf(QStringLiteral(" - [1:2] Starting Round 1 Game 2 of 4 Try 1")) <
                log.indexOf(QStringLiteral(" - [1:1] Ending Round 1 Game 1 of 4 Try 1")));
        QCOMPARE(log.constLast(), QStringLiteral(" - Ending Tournament"));

        // Every line the terminal tags [k/6] is, in order, a line of game k's own log, and
        // together they are all of its lines.
        std::map<int, QStringList> shown;
        static const QRegularExpression tag(QStringLiteral("^\\[(\\d)/6\\] (.*)$"));
        for (const QString &line : lines(m_output)) {
            const QRegularExpressionMatch match = tag.match(line);
            if (match.hasMatch())
                shown[match.captured(1).toInt()] << match.captured(2);
        }
        const QList<std::pair<int, int>> games = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}};
        for (int k = 1; k <= games.size(); ++k) {
            const auto [round, game] = games.at(k - 1);
            const QString own =
                folder + QStringLiteral("/games/round%1-game%2-try1.txt").arg(round).arg(game);
            QStringList written = recordLines(own);
            written.removeAll(QString());
            QCOMPARE(shown[k], written);
            QCOMPARE(written.constFirst().section(QStringLiteral(" - "), 1),
                     QStringLiteral("Starting Round %1 Game %2 of %3 Try 1")
                         .arg(round)
                         .arg(game)
                         .arg(round == 1 ? 4 : 2));
            QCOMPARE(written.constLast().section(QStringLiteral(" - "), 1),
                     QStringLiteral("Ending Round %1 Game %2 of %3 Try 1")
                         .arg(round)
                         .arg(game)
                         .arg(round == 1 ? 4 : 2));
        }
    }

    // The demo's set-up shows Games at once: its server and bots take each game's port and address.
    void the_demo_settings_play_games_at_once()
    {
        if (mostGamesAtOnce() < 2)
            QSKIP("this machine has one processor");
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(ROKAL_SCRIPTS_DIR "/demo-settings"),
                                              QStringLiteral(ROKAL_BUILD_DIR), m_fixture->settingsPath()});
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 0);
        const QString plan = m_fixture->writePlan(QStringLiteral("Demo"), 1,
                                                  QStringLiteral("gamesAtOnce = 2\n[round1]\ngames = 2\n"));
        QCOMPARE(runToEnd({"--plan", plan}), 0);
        const QString folder = m_fixture->folder(QStringLiteral("Demo"));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 14);
        const QStringList log = logTexts(folder);
        QVERIFY(log.indexOf(QStringLiteral(" - [1:2] Starting Round 1 Game 2 of 2 Try 1")) <
                log.indexOf(QStringLiteral(" - [1:1] Ending Round 1 Game 1 of 2 Try 1")));
    }

    // A try's line-up follows from the seed, its round, its game and its try alone, so neither the
    // games at once nor the order in which they end change it.
    void a_seed_seats_the_same_line_ups_whatever_the_games_at_once()
    {
        if (mostGamesAtOnce() < 3)
            QSKIP("this machine has too few processors");
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha", "Beta", "Gamma"});
        {
            QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("server/sComm"),
                         quotedPath(practiceServerPath()) +
                             QStringLiteral(" --address {host} --port {port} --years 1 --pace 0"));
            const QStringList names = {"Alpha", "Beta", "Gamma"};
            for (qsizetype i = 0; i < names.size(); ++i)
                ini.setValue(QStringLiteral("bot%1/sBotComm").arg(i + 1),
                             quotedPath(practiceBotPath()) +
                                 QStringLiteral(" --host {host} --port {port} --name %1").arg(names.at(i)));
        }
        const QString rounds =
            QStringLiteral("[round1]\ngames = 6\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n");
        m_fixture->writePlan(QStringLiteral("Seeded"), 1, rounds);
        QCOMPARE(runToEnd({"--plan", m_fixture->path(QStringLiteral("plan.ini")), "--seed", "7"}), 0);
        QCOMPARE(runToEnd({"--plan", m_fixture->path(QStringLiteral("plan.ini")), "--seed", "7",
                           "--games-at-once", "3"}),
                 0);
        const auto one = seated(m_fixture->folder(QStringLiteral("Seeded")));
        const auto three = seated(m_fixture->folder(QStringLiteral("Seeded000")));
        QCOMPARE(one.size(), size_t(6));
        QVERIFY(one == three);
    }

    void several_games_at_once_are_refused_for_a_bot_without_its_port()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(QStringLiteral("--port {port}")), {"Alpha"});
        const QString plan = m_fixture->writePlan(QStringLiteral("Refused"), 1,
                                                  QStringLiteral("gamesAtOnce = 2\n[round1]\ngames = 2\n"));
        QCOMPARE(runToEnd({"--plan", plan}), 1);
        QVERIFY2(m_errors.contains("rokal-cli: the tournament was not started: No {port} For Bot: ") &&
                     m_errors.contains("the bot Alpha has no {port}") &&
                     m_errors.contains("takes its port another way"),
                 m_errors.constData());
        QVERIFY(!QFileInfo::exists(m_fixture->folder(QStringLiteral("Refused"))));
    }

    void records_go_where_the_command_line_or_the_plan_says_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("planRecords");
        QTest::addColumn<QString>("made");
        QTest::newRow("--records, from the folder rokal-cli runs in")
            << QStringList{"--records", "out/cups"} << ""
            << "out/cups";
        QTest::newRow("the plan's records") << QStringList{} << "{work}/planned"
                                            << "planned";
        QTest::newRow("--records over the plan's")
            << QStringList{"--records", "{work}/given"} << "{work}/planned"
            << "given";
    }
    void records_go_where_the_command_line_or_the_plan_says()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, planRecords);
        QFETCH(QString, made);
        const QString work = m_fixture->path(QString());
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        const QString records =
            planRecords.isEmpty() ? QString()
                                  : QStringLiteral("records = ") + planRecords.replace("{work}", work) + '\n';
        const QString plan = m_fixture->writePlan(QStringLiteral("Kept"), 1, records);
        arguments.replaceInStrings(QStringLiteral("{work}"), work);
        QCOMPARE(runToEnd(QStringList{"--plan", plan} + arguments), 0);
        QCOMPARE(logTexts(m_fixture->path(made + QStringLiteral("/Kept"))).constLast(),
                 QStringLiteral(" - Ending Tournament"));
        QVERIFY(!QFileInfo::exists(m_fixture->folder(QStringLiteral("Kept"))));
    }

    void the_same_seed_seats_the_same_line_ups()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha", "Beta", "Gamma"});
        const QString plan = m_fixture->writePlan(
            QStringLiteral("Seeded"), 1,
            QStringLiteral("[round1]\ngames = 3\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n"));
        QCOMPARE(runToEnd({"--plan", plan, "--seed", "42"}), 0);
        QCOMPARE(runToEnd({"--plan", plan, "--seed", "42"}), 0);
        QCOMPARE(runToEnd({"--plan", plan, "--seed", "43"}), 0);
        const auto first = seated(m_fixture->folder(QStringLiteral("Seeded")));
        const auto again = seated(m_fixture->folder(QStringLiteral("Seeded000")));
        const auto other = seated(m_fixture->folder(QStringLiteral("Seeded001")));
        QCOMPARE(first.size(), size_t(3));
        QVERIFY(first == again);
        QVERIFY(first != other);
        // The draw is a draw: one seed does not seat every game alike.
        QVERIFY(first.at("1,1") != first.at("1,2") || first.at("1,2") != first.at("1,3"));
    }

    void ctrl_c_ends_the_tournament_after_the_running_game()
    {
        const std::unique_ptr<ChildProcess> cli = startInMidGame(QStringLiteral("--years 5 --pace 30"));
        QVERIFY(cli);
        ::kill(pid_t(cli->processId()), SIGINT);
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 30000);
        QCOMPARE(cli->exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli->exitCode(), 130);
        QVERIFY2(cli->errorOutput().contains("rokal-cli: interrupted"), cli->errorOutput().constData());

        const QString folder = m_fixture->folder(QStringLiteral("Stopped"));
        const QStringList log = logTexts(folder);
        QCOMPARE(log.mid(0, 6), QStringList({" - Tournament Starting", "", " - Starting Round 1 of 1", "",
                                             " - Starting Round 1 Game 1 of 3 Try 1", " - Spring 1901"}));
        // Two games were never played: the log ends as a stopped tournament's, not a complete one's.
        QCOMPARE(log.mid(log.size() - 5), QStringList({" - Fall 1905", " - Ending Round 1 Game 1 of 3 Try 1",
                                                       "", "", " - Tournament Stopped"}));
        const QStringList problems = logTexts(folder, QStringLiteral("problems.txt"));
        QCOMPARE(problems.mid(problems.size() - 2, 1), QStringList{" - 1 of 3 games played, 0 given up"});
        QVERIFY2(problems.constLast().contains(QStringLiteral("--resume")), qPrintable(problems.constLast()));
        const QByteArray printed = output(*cli);
        QVERIFY2(printed.contains(" - 1 of 3 games played, 0 given up\n") && printed.contains("--resume"),
                 printed.constData());
        const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
        QCOMPARE(results.size(), 7);
        for (const QString &line : results)
            QVERIFY2(line.startsWith(QStringLiteral("1,1,1,1905,")), qPrintable(line));
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 1);
    }

    void a_second_ctrl_c_or_sigterm_abandons_at_once_data()
    {
        QTest::addColumn<QList<int>>("signals");
        QTest::newRow("Ctrl+C twice") << QList<int>{SIGINT, SIGINT};
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM};
    }

    void a_second_ctrl_c_or_sigterm_abandons_at_once()
    {
        QFETCH(QList<int>, signals);
        const std::unique_ptr<ChildProcess> cli = startInMidGame(QStringLiteral("--years 50 --pace 20"));
        QVERIFY(cli);
        // One at a time: a signal sent while the same one is still pending is merged with it.
        for (const int number : signals) {
            const qsizetype told = cli->errorOutput().count("rokal-cli: ");
            ::kill(pid_t(cli->processId()), number);
            QTRY_VERIFY_WITH_TIMEOUT(cli->errorOutput().count("rokal-cli: ") > told, 5000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 10000);
        QCOMPARE(cli->exitCode(), 130);
        QVERIFY2(cli->errorOutput().contains("rokal-cli: abandoning the tournament"),
                 cli->errorOutput().constData());
        const QString folder = m_fixture->folder(QStringLiteral("Stopped"));
        QCOMPARE(logTexts(folder).constLast(), QStringLiteral(" - Tournament Abandoned"));
        QVERIFY(recordLines(folder + QStringLiteral("/results.txt")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 5000);
    }

    void a_launch_that_fails_stops_with_status_1()
    {
        m_fixture->writeSettings(QStringLiteral("no-such-rokal-server"), {"Alpha"});
        QCOMPARE(runToEnd({"--name", "Failed"}), 1);
        QVERIFY2(m_errors.contains("rokal-cli: the tournament stopped: Launch Failed: Cannot start"),
                 m_errors.constData());
        // What to do, in the window's words; no game started, so the folder is taken back.
        QVERIFY2(m_errors.contains("rokal-cli: A program of the game could not be started (Cannot start") &&
                     m_errors.contains("the tournament's folder was removed again."),
                 m_errors.constData());
        QVERIFY(!QFileInfo::exists(m_fixture->folder(QStringLiteral("Failed"))));
    }

    // The terminal names the file and the system's reason, as the window's Problems page does.
    void a_failed_write_is_told_with_its_file_and_reason()
    {
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        const QString plan = m_fixture->writePlan(QStringLiteral("Full"), 1,
                                                  QStringLiteral("logCenters = yes\n[round1]\ngames = 6\n"));
        std::unique_ptr<ChildProcess> cli;
        {
            // rokal-cli, and what it starts, inherit the limit; the test goes on without it.
            const FileSizeLimit limit(4000);
            QVERIFY(limit.set());
            cli = m_fixture->start({"--plan", plan});
        }
        QVERIFY(cli);
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 60000);
        QCOMPARE(cli->exitCode(), 1);
        static const QRegularExpression told(QStringLiteral(
            "rokal-cli: the tournament stopped: Write Failed: [a-z]+\\.txt: File too large\n"));
        QVERIFY2(told.match(QString::fromLocal8Bit(cli->errorOutput())).hasMatch(),
                 cli->errorOutput().constData());
        QCOMPARE(logTexts(m_fixture->folder(QStringLiteral("Full"))).constLast(),
                 QStringLiteral(" - Tournament Stopped"));
    }

    void a_killed_tournament_resumes_from_its_folder()
    {
        // The second game's server is slow enough to be killed in; the others are quick.
        const QString server = m_fixture->path(QStringLiteral("server.sh"));
        QFile script(server);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\nn=$(cat '%1' 2>/dev/null || echo 0); n=$((n + 1)); echo $n >'%1'\n"
                           "if [ $n -eq 2 ]; then exec %2; fi\nexec %3\n")
                .arg(m_fixture->path(QStringLiteral("starts")),
                     m_fixture->serverCommand(QStringLiteral("--years 50 --pace 20")),
                     m_fixture->serverCommand())
                .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        m_fixture->writeSettings(quotedPath(server), {"Alpha"});
        const QString plan =
            m_fixture->writePlan(QStringLiteral("Resumed"), 1, QStringLiteral("[round1]\ngames = 3\n"));
        m_output.clear();
        std::unique_ptr<ChildProcess> cli = m_fixture->start({"--plan", plan});
        QVERIFY(cli);
        QTRY_VERIFY_WITH_TIMEOUT(output(*cli).contains("[2/3] ") &&
                                     m_output.mid(m_output.indexOf("[2/3] ")).contains(" - Spring 1901"),
                                 30000);
        // Killed outright, as by a power cut: nothing of it ends the tournament.
        cli->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 10000);

        const QString folder = m_fixture->folder(QStringLiteral("Resumed"));
        // A record whose last line the kill cut short is refused, with the way out named.
        QFile results(folder + QStringLiteral("/results.txt"));
        QVERIFY(results.open(QIODevice::ReadWrite | QIODevice::Append));
        const qint64 whole = results.size();
        results.write("1,2,1,19");
        results.close();
        QCOMPARE(runToEnd({"--resume", folder}), 2);
        QVERIFY2(m_errors.contains(
                     QStringLiteral("rokal-cli: cannot resume %1: The last line of results.txt is cut "
                                    "short; the window's Resume\u2026 can drop that line\n")
                         .arg(folder)
                         .toLocal8Bit()),
                 m_errors.constData());
        QVERIFY(results.resize(whole));

        QCOMPARE(runToEnd({"--resume", folder}), 0);
        QVERIFY2(
            m_output.startsWith(QStringLiteral("Resuming %1: Round 1, Game 2 of 3: 1 of 3 games played\n")
                                    .arg(folder)
                                    .toLocal8Bit()),
            m_output.constData());
        QVERIFY(!m_output.contains(" - Tournament Starting"));
        QVERIFY(m_output.contains(" - Tournament Resuming\n"));
        QVERIFY(m_output.contains("[2/3] "));
        const QStringList log = logTexts(folder);
        QVERIFY(log.contains(QStringLiteral(" - Starting Round 1 Game 2 of 3 Try 2")));
        QCOMPARE(log.constLast(), QStringLiteral(" - Ending Tournament"));
        const auto games = seated(folder);
        QCOMPARE(games.size(), size_t(3));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 21);
    }

    void bad_command_lines_and_plans_exit_2_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << ""
                                        << "rokal-cli: Unknown option 'bogus'.";
        QTest::newRow("bad port") << QStringList{"--name", "N", "--port", "x"} << ""
                                  << "rokal-cli: --port must be a whole number from 1 to 65535, not \"x\"";
        QTest::newRow("no name")
            << QStringList{} << ""
            << "rokal-cli: the tournament has no name: give --name NAME, or name = NAME in the plan";
        QTest::newRow("missing settings")
            << QStringList{"--name", "N", "--settings", "/nonexistent/rokal.ini"} << ""
            << "rokal-cli: cannot read the settings file /nonexistent/rokal.ini";
        QTest::newRow("missing plan") << QStringList{"--plan", "/nonexistent/plan.ini"} << ""
                                      << "rokal-cli: cannot read the plan /nonexistent/plan.ini";
        QTest::newRow("bad plan line")
            << QStringList{} << "[round1]\ngames = many\n"
            << "/plan.ini: line 7: games must be a whole number from 1 to 32767, not \"many\"";
        QTest::newRow("resume with a plan")
            << QStringList{"--resume", "/nonexistent", "--name", "N"} << ""
            << "rokal-cli: --resume goes on with the folder's own set-up: --name "
               "cannot be given with it";
        QTest::newRow("resume nothing") << QStringList{"--resume", "/nonexistent/Night"} << ""
                                        << "rokal-cli: cannot resume /nonexistent/Night: ";
        QTest::newRow("unknown bot")
            << QStringList{} << "[round1]\nbot = Zulu, 1, 1\n"
            << "/plan.ini: line 7: no configured bot is named \"Zulu\" (configured: \"Alpha\")";
    }

    void bad_command_lines_and_plans_exit_2()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, plan);
        QFETCH(QString, expected);
        m_fixture->writeSettings(m_fixture->serverCommand(), {"Alpha"});
        if (!plan.isEmpty())
            arguments << "--plan" << m_fixture->writePlan(QStringLiteral("Bad"), 1, plan);
        QCOMPARE(runToEnd(arguments), 2);
        QVERIFY2(m_errors.contains(expected.toLocal8Bit()), m_errors.constData());
        QVERIFY(m_errors.endsWith("\nTry rokal-cli --help.\n"));
        QCOMPARE(QDir(m_fixture->path(QStringLiteral("bin"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void killed_seeded_tournament_resumes_to_the_same_line_ups_and_records()
    {
        // Uninterrupted, with game 2's first try timing out: what the resumed tournament must write.
        writeSecondStartSettings(QStringLiteral("reference"), QStringLiteral("--never-start"));
        QCOMPARE(runToEnd({"--plan", mixedPlan(QStringLiteral("Reference")), "--seed", "42"}), 0);
        const QString reference = m_fixture->folder(QStringLiteral("Reference"));
        QVERIFY(logTexts(reference).contains(QStringLiteral(" - Starting Round 1 Game 2 of 3 Try 2")));

        writeSecondStartSettings(QStringLiteral("killed"), QStringLiteral("--years 50 --pace 20"));
        m_output.clear();
        const std::unique_ptr<ChildProcess> cli =
            m_fixture->start({"--plan", mixedPlan(QStringLiteral("Killed")), "--seed", "42"});
        QVERIFY(cli);
        QTRY_COMPARE_WITH_TIMEOUT(output(*cli).count(" - Spring 1901"), 2, 30000);
        cli->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 10000);

        const QString folder = m_fixture->folder(QStringLiteral("Killed"));
        QCOMPARE(runToEnd({"--resume", folder}), 0);
        QVERIFY2(!m_output.contains(" - Tournament Starting"), m_output.constData());
        QVERIFY2(m_output.contains(" - Tournament Resuming"), m_output.constData());
        // The server seats the players in the order they join, so the powers they play differ from run
        // to run; the line-ups and the tries are the seed's.
        const auto tries = [](const QString &in) {
            std::set<QString> found;
            for (const QString &line : recordLines(in + QStringLiteral("/results.txt")))
                found.insert(line.section(QLatin1Char(','), 0, 2));
            return found;
        };
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 21);
        QVERIFY(tries(folder) == std::set<QString>({"1,1,1", "1,2,2", "1,3,1"}));
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 3);
        QVERIFY(seated(folder) == seated(reference));
    }

    void help_and_version_answer_and_exit()
    {
        QCOMPARE(runToEnd({"--help"}), 0);
        QVERIFY(m_output.startsWith("Usage: rokal-cli [options]\n"));
        QVERIFY(m_output.contains("--seed <N>"));
        // Every exit status is told.
        for (const char *status : {"0 every planned game", "3 ran to its end but gave games up", "1 stopped",
                                   "2 bad command line", "130 interrupted"})
            QVERIFY2(m_output.contains(status), status);
        QCOMPARE(runToEnd({"--version"}), 0);
        QVERIFY(m_output.startsWith("rokal-cli "));
    }
};

QTEST_GUILESS_MAIN(TestCliTournament)
#include "tst_cli_tournament.moc"
