#include "model/plan.h"
#include "model/plansetup.h"
#include "model/setup.h"
#include "model/setupsection.h"

#include <QTest>

namespace {

// Bots in list order with the given names; IDs "1", "2", ... and Ordinals to match.
Setup setupWithBots(const QStringList &names)
{
    Setup setup;
    qint16 ordinal = 0;
    for (const QString &name : names) {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QString::number(++ordinal));
        bot->setOrdinal(ordinal);
        bot->setName(name);
        setup.objBots.Add(bot, bot->ID());
    }
    return setup;
}

// "games|name least most|..." for one round of the set-up.
QString describeRound(const Setup &setup, qint16 round)
{
    QString text = QString::number(setup.lNumGames.at(static_cast<size_t>(round)));
    for (const auto &bot : setup.objBots)
        text += QStringLiteral("|%1 %2 %3").arg(bot->Name()).arg(*bot->Min(round)).arg(*bot->Max(round));
    return text;
}

const QString kTournament = QStringLiteral("[tournament]\nrounds = 2\n");

GeneralSetup generalOf(qint32 rounds)
{
    GeneralSetup general;
    general.iRounds = rounds;
    return general;
}

} // namespace

class TestPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_full_plan_reads_every_value()
    {
        QString error;
        const std::optional<Plan> plan = readPlan(QStringLiteral("; a comment\n"
                                                                 "  # another\n"
                                                                 "[Tournament]\r\n"
                                                                 "name = Night Run\n"
                                                                 "ADDRESS=10.0.0.2\n"
                                                                 "port = 016714\n"
                                                                 "rounds = 3\n"
                                                                 "logCenters = Yes\n"
                                                                 "logmoves = off\n"
                                                                 "gamesAtOnce = 4\n"
                                                                 "\n"
                                                                 "[round 3]\n"
                                                                 "games = 32767\n"
                                                                 "bot = Manchi, Angry, 0, 7\n"
                                                                 "bot = Alpha=1 , 7 , 7\n"),
                                                  &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->name, QStringLiteral("Night Run"));
        QCOMPARE(plan->address, QStringLiteral("10.0.0.2"));
        QCOMPARE(plan->port, std::optional<quint16>(16714));
        QCOMPARE(plan->rounds, 3);
        QVERIFY(plan->logCentres);
        QVERIFY(!plan->logMoves);
        QCOMPARE(plan->gamesAtOnce, 4);
        QCOMPARE(plan->roundPlans.size(), size_t(3));
        QCOMPARE(plan->roundPlans[0].games, 1);
        QVERIFY(plan->roundPlans[1].limits.empty());
        const PlanRound &third = plan->roundPlans[2];
        QCOMPARE(third.games, 32767);
        QCOMPARE(third.limits.size(), size_t(2));
        QCOMPARE(third.limits[0].bot, QStringLiteral("Manchi, Angry"));
        QCOMPARE(third.limits[0].least, 0);
        QCOMPARE(third.limits[0].most, 7);
        QCOMPARE(third.limits[0].line, 14);
        QCOMPARE(third.limits[1].bot, QStringLiteral("Alpha=1"));
        QCOMPARE(third.limits[1].least, 7);
    }

    void the_example_plan_reads()
    {
        QString error;
        const std::optional<Plan> plan =
            readPlanFile(QStringLiteral(ROKAL_SOURCE_DIR "/docs/example-plan.ini"), &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->rounds, 2);
        QCOMPARE(plan->roundPlans[0].limits.size(), size_t(7));
        QCOMPARE(plan->roundPlans[1].games, 10);
    }

    void an_empty_file_is_one_round_of_one_game()
    {
        QString error;
        const std::optional<Plan> plan = readPlan(QString(), &error);
        QVERIFY(plan);
        QCOMPARE(plan->rounds, 1);
        QCOMPARE(plan->roundPlans.size(), size_t(1));
        QCOMPARE(plan->roundPlans[0].games, 1);
        QVERIFY(plan->name.isEmpty() && plan->address.isEmpty() && !plan->port);
    }

    void bad_plans_name_the_line_and_the_fault_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not a key line") << "[tournament]\nname First\n"
                                        << "line 2: expected [section], key = value, or a comment";
        QTest::newRow("key before a section") << "rounds = 2\n"
                                              << "line 1: \"rounds\" comes before any section";
        QTest::newRow("unknown section") << "[rounds]\n"
                                         << "line 1: unknown section [rounds]";
        QTest::newRow("round 0") << "[round0]\n"
                                 << "line 1: unknown section [round0]";
        QTest::newRow("round past 100") << "[round101]\n"
                                        << "line 1: unknown section [round101]";
        QTest::newRow("section twice") << "[round1]\n[round 1]\n"
                                       << "line 2: [round1] is given twice (first on line 1)";
        QTest::newRow("unknown tournament key")
            << "[tournament]\nnmae = x\n"
            << "line 2: unknown key \"nmae\" in [tournament]: the keys are name, "
               "address, port, rounds, logCenters, logMoves";
        QTest::newRow("key twice") << "[tournament]\nport = 1\nPort = 2\n"
                                   << "line 3: Port is given twice in [tournament] (first on line 2)";
        QTest::newRow("key holding a place marker") << "[round1]\nx%1 = 1\nX%1 = 2\n"
                                                    << "line 2: unknown key \"x%1\" in [round1]";
        QTest::newRow("section with a place marker")
            << "[%1]\n"
            << "line 1: unknown section [%1]: a plan has [tournament] and "
               "[round1] to [round100]";
        QTest::newRow("empty name") << "[tournament]\nname =\n"
                                    << "line 2: name is empty";
        QTest::newRow("port 0") << "[tournament]\nport = 0\n"
                                << "line 2: port must be a whole number from 1 to 65535, not \"0\"";
        QTest::newRow("port too big") << "[tournament]\nport = 65536\n"
                                      << "line 2: port must be a whole number";
        QTest::newRow("port with letters") << "[tournament]\nport = 16713x\n"
                                           << "line 2: port must be a whole number";
        QTest::newRow("rounds 0") << "[tournament]\nrounds = 0\n"
                                  << "line 2: rounds must be a whole number from 1 to 100, not \"0\"";
        QTest::newRow("rounds 101") << "[tournament]\nrounds = 101\n"
                                    << "line 2: rounds must be a whole number";
        QTest::newRow("rounds negative") << "[tournament]\nrounds = -1\n"
                                         << "line 2: rounds must be a whole number";
        QTest::newRow("records empty") << "[tournament]\nrecords =\n"
                                       << "line 2: records is empty: leave the line out, or give it a value";
        QTest::newRow("logging not yes or no") << "[tournament]\nlogMoves = maybe\n"
                                               << "line 2: logMoves must be yes or no, not \"maybe\"";
        QTest::newRow("a switch not yes or no") << "[tournament]\nrelay = maybe\n"
                                                << "line 2: relay must be yes or no, not \"maybe\"";
        QTest::newRow("no games at once") << "[tournament]\ngamesAtOnce = 0\n"
                                          << "line 2: gamesAtOnce must be a whole number from 1 to 1024";
        QTest::newRow("games 0") << "[round1]\ngames = 0\n"
                                 << "line 2: games must be a whole number from 1 to 32767, not \"0\"";
        QTest::newRow("games past 16 bits") << "[round1]\ngames = 32768\n"
                                            << "line 2: games must be a whole number";
        QTest::newRow("games huge") << "[round1]\ngames = 99999999999999999999\n"
                                    << "line 2: games must be a whole number";
        QTest::newRow("games fraction") << "[round1]\ngames = 2.5\n"
                                        << "line 2: games must be a whole number";
        QTest::newRow("unknown round key") << "[round1]\ngame = 2\n"
                                           << "line 2: unknown key \"game\" in [round1]";
        QTest::newRow("bot without limits")
            << "[round1]\nbot = Alpha\n"
            << "line 2: a bot line is bot = NAME, LEAST, MOST, not bot = Alpha";
        QTest::newRow("bot without name") << "[round1]\nbot = , 1, 1\n"
                                          << "line 2: a bot line is";
        QTest::newRow("least too big")
            << "[round1]\nbot = Alpha, 8, 8\n"
            << "line 2: bot \"Alpha\": least copies must be a whole number from 0 to 7, "
               "not \" 8\"";
        QTest::newRow("most not a number") << "[round1]\nbot = Alpha, 1, x\n"
                                           << "line 2: bot \"Alpha\": most copies must be a whole number";
        QTest::newRow("least over most")
            << "[round1]\nbot = Alpha, 3, 1\n"
            << "line 2: bot \"Alpha\": least copies 3 are more than most copies 1";
        QTest::newRow("bot twice") << "[round1]\nbot = Alpha, 1, 1\nbot = Alpha , 0, 2\n"
                                   << "line 3: bot \"Alpha\": is given twice in [round1] (first on line 2)";
        QTest::newRow("round past rounds")
            << kTournament + "[round3]\n"
            << "line 3: [round3] is past the last round: rounds = 2 in [tournament]";
        QTest::newRow("round 2 without rounds") << "[round2]\ngames = 2\n"
                                                << "line 1: [round2] is past the last round: rounds = 1";
    }

    void bad_plans_name_the_line_and_the_fault()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString error;
        QVERIFY(!readPlan(text, &error));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
    }

    void written_plan_reads_back_the_same()
    {
        Plan plan;
        plan.name = QStringLiteral("Round Trip");
        plan.address = QStringLiteral("127.0.0.1");
        plan.port = 1;
        plan.rounds = 2;
        plan.logMoves = true;
        plan.gamesAtOnce = 3;
        plan.records = QStringLiteral("/srv/rokal/spring records");
        plan.roundPlans = {
            PlanRound{4, {{QStringLiteral("A, b"), 0, 7, 0}, {QStringLiteral("C %0%1"), 2, 2, 0}}},
            PlanRound{32767, {}}};
        QString error;
        const std::optional<Plan> back = readPlan(planText(plan), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(planText(*back), planText(plan));
        QCOMPARE(back->roundPlans[0].limits[0].bot, QStringLiteral("A, b"));
        QCOMPARE(back->roundPlans[0].limits[1].bot, QStringLiteral("C %0%1"));
        QCOMPARE(back->roundPlans[0].limits[1].least, 2);
        QCOMPARE(back->roundPlans[1].games, 32767);
        QVERIFY(back->logMoves && !back->logCentres);
        QCOMPARE(back->gamesAtOnce, 3);
        QCOMPARE(back->records, plan.records);
        // One game at a time writes no line, as plans did before.
        plan.gamesAtOnce = 1;
        QVERIFY(!planText(plan).contains(QStringLiteral("gamesAtOnce")));
    }

    void applying_a_plan_replaces_the_whole_round_plan()
    {
        Setup setup = setupWithBots({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
        setup.lNumGames[4] = 9;
        setup.objBots.Item(QStringLiteral("2"))->setMax(4, 5);
        QString error;
        const std::optional<Plan> plan =
            readPlan(kTournament + "[round2]\ngames = 3\nbot = Bravo, 1, 2\n", &error);
        QVERIFY(plan);
        QVERIFY2(applyPlan(*plan, setup, &error), qPrintable(error));
        QCOMPARE(describeRound(setup, 0), QStringLiteral("1|Alpha 0 0|Bravo 0 0"));
        QCOMPARE(describeRound(setup, 1), QStringLiteral("3|Alpha 0 0|Bravo 1 2"));
        QCOMPARE(describeRound(setup, 4), QStringLiteral("1|Alpha 0 0|Bravo 0 0"));
    }

    // A plan with several faults names every one of them, each with its line, once: a heading
    // at fault does not make its keys faults too, nor does a rounds line at fault its rounds.
    void every_fault_of_a_plan_is_named_with_its_line_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("three bad values") << "[tournament]\nrounds = 0\nport = x\n[round1]\ngames = 0\n"
                                          << QList<int>{2, 3, 5};
        QTest::newRow("unknown section and key") << "[tournmant]\nname = x\n[round1]\ngame = 2\n"
                                                 << QList<int>{1, 4};
        QTest::newRow("section twice") << "[round1]\ngames = 2\n[round1]\ngames = 3\nnonsense\n"
                                       << QList<int>{3, 5};
        QTest::newRow("bad rounds and a round") << "[tournament]\nrounds = x\n[round2]\ngames = 0\n"
                                                << QList<int>{2, 4};
        QTest::newRow("round past rounds and a bad bot")
            << kTournament + "[round3]\n[round1]\nbot = Alpha, 9, 9\n"
            << QList<int>{3, 5};
    }
    void every_fault_of_a_plan_is_named_with_its_line()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lines);
        QString error;
        QVERIFY(!readPlan(text, &error));
        QList<int> named;
        for (const QString &line : error.split(QLatin1Char('\n')))
            named << line.section(QLatin1Char(':'), 0, 0).mid(5).toInt();
        QVERIFY2(named == lines, qPrintable(error));
    }

    void every_bot_a_plan_cannot_seat_is_named_with_its_line()
    {
        Setup setup = setupWithBots({QStringLiteral("Alpha")});
        QString error;
        const std::optional<Plan> plan = readPlan(
            kTournament + "[round1]\nbot = Zulu, 1, 1\nbot = Alpha, 1, 1\n[round2]\nbot = Yankee, 0, 1\n",
            &error);
        QVERIFY2(plan, qPrintable(error));
        QVERIFY(!applyPlan(*plan, setup, &error));
        QCOMPARE(error.split(QLatin1Char('\n')),
                 QStringList({"line 4: no configured bot is named \"Zulu\" (configured: \"Alpha\")",
                              "line 7: no configured bot is named \"Yankee\" (configured: \"Alpha\")"}));
    }

    void a_plan_naming_no_single_bot_changes_nothing_data()
    {
        QTest::addColumn<QString>("botLine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown")
            << "bot = Zulu, 1, 1"
            << "line 5: no configured bot is named \"Zulu\" (configured: \"Alpha\", \" Bravo \", "
               "\"Bravo\")";
        QTest::newRow("name is case-sensitive") << "bot = alpha, 1, 1"
                                                << "line 5: no configured bot is named \"alpha\"";
        QTest::newRow("two bots of the name") << "bot = Bravo, 1, 1"
                                              << "line 5: 2 configured bots are named \"Bravo\"";
    }

    void a_plan_naming_no_single_bot_changes_nothing()
    {
        QFETCH(QString, botLine);
        QFETCH(QString, expected);
        Setup setup =
            setupWithBots({QStringLiteral("Alpha"), QStringLiteral(" Bravo "), QStringLiteral("Bravo")});
        setup.lNumGames[0] = 6;
        setup.objBots.Item(QStringLiteral("1"))->setMin(0, 2);
        QString error;
        const std::optional<Plan> plan =
            readPlan(kTournament + "[round1]\nbot = Alpha, 0, 1\n" + botLine, &error);
        QVERIFY2(plan, qPrintable(error));
        QVERIFY(!applyPlan(*plan, setup, &error));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        QCOMPARE(describeRound(setup, 0), QStringLiteral("6|Alpha 2 0| Bravo  0 0|Bravo 0 0"));
    }

    void the_set_up_becomes_a_plan_that_applies_back()
    {
        Setup setup = setupWithBots({QStringLiteral("Alpha"), QStringLiteral("Bravo, 2")});
        setup.lNumGames[1] = 40;
        setup.objBots.Item(QStringLiteral("2"))->setMin(1, 1);
        setup.objBots.Item(QStringLiteral("2"))->setMax(1, 7);
        QString error;
        GeneralSetup general = generalOf(2);
        general.iGamesAtOnce = 3;
        const std::optional<Plan> plan = planOfSetup(general, setup, &error);
        QVERIFY2(plan, qPrintable(error));
        const std::optional<Plan> read = readPlan(planText(*plan), &error);
        QVERIFY2(read, qPrintable(error));
        GeneralSetup loaded;
        takeGeneral(*read, loaded);
        QCOMPARE(loaded.iGamesAtOnce, 3);
        Setup other = setupWithBots({QStringLiteral("Alpha"), QStringLiteral("Bravo, 2")});
        QVERIFY2(applyPlan(*read, other, &error), qPrintable(error));
        QCOMPARE(describeRound(other, 0), describeRound(setup, 0));
        QCOMPARE(describeRound(other, 1), QStringLiteral("40|Alpha 0 0|Bravo, 2 1 7"));
    }

    void switches_a_plan_gives_replace_the_settings_data()
    {
        // Each switch as relay, checkBots, sameLineUp, stopServerAfterSummary: "1100" is the start
        // values.
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none given") << QString() << "1100"
                                    << "1100";
        QTest::newRow("none given keeps what differs") << QString() << "0011"
                                                       << "0011";
        QTest::newRow("relay off") << "relay = no\n"
                                   << "1100"
                                   << "0100";
        QTest::newRow("relay back on") << "Relay = yes\n"
                                       << "0010"
                                       << "1010";
        QTest::newRow("all three") << "relay = no\ncheckBots = no\nsameLineUp = yes\n"
                                   << "1100"
                                   << "0010";
        QTest::newRow("server stopped after its summary") << "stopServerAfterSummary = yes\n"
                                                          << "1100"
                                                          << "1101";
        QTest::newRow("server left its grace") << "stopServerAfterSummary = no\n"
                                               << "0011"
                                               << "0010";
    }

    void switches_a_plan_gives_replace_the_settings()
    {
        QFETCH(QString, lines);
        QFETCH(QString, settings);
        QFETCH(QString, expected);
        const auto switches = [](const Setup &setup) {
            return QString::number(int(setup.bRelay)) + QString::number(int(setup.bCheckBots)) +
                   QString::number(int(setup.bSameLineUp)) +
                   QString::number(int(setup.bStopServerAfterSummary));
        };
        Setup setup = setupWithBots({QStringLiteral("Alpha")});
        setup.bRelay = settings.at(0) == QLatin1Char('1');
        setup.bCheckBots = settings.at(1) == QLatin1Char('1');
        setup.bSameLineUp = settings.at(2) == QLatin1Char('1');
        setup.bStopServerAfterSummary = settings.at(3) == QLatin1Char('1');
        QString error;
        const std::optional<Plan> plan = readPlan(kTournament + lines, &error);
        QVERIFY2(plan, qPrintable(error));
        QVERIFY2(applyPlan(*plan, setup, &error), qPrintable(error));
        QCOMPARE(switches(setup), expected);
        // The set-up's plan gives the same switches back, and names none that is at its start value.
        const std::optional<Plan> written = planOfSetup(generalOf(2), setup, &error);
        QVERIFY2(written, qPrintable(error));
        Setup other = setupWithBots({QStringLiteral("Alpha")});
        QVERIFY(applyPlan(*readPlan(planText(*written), &error), other, &error));
        QCOMPARE(switches(other), expected);
        if (expected == QLatin1String("1100"))
            QVERIFY(!planText(*written).contains(QStringLiteral("relay")) &&
                    !planText(*written).contains(QStringLiteral("stopServer")));
    }

    void a_set_up_that_a_plan_cannot_hold_is_refused_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<qint32>("games");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("expected");
        QTest::newRow("too many games")
            << QStringList{"Alpha"} << 32768 << "16713"
            << "Round 1 has 32768 games; a plan holds at most 32767 games a round.";
        QTest::newRow("unnamed bot with limits") << QStringList{"Alpha", ""} << 1 << "16713"
                                                 << "The bot \"\" has limits";
        QTest::newRow("shared name with limits") << QStringList{"Alpha", "Alpha "} << 1 << "16713"
                                                 << "The bot \"Alpha \" has limits";
        QTest::newRow("port out of range") << QStringList{"Alpha"} << 1 << "70000"
                                           << "The Server Port \"70000\" is not a port from 1 to 65535.";
        QTest::newRow("port not a number") << QStringList{"Alpha"} << 1 << "http"
                                           << "The Server Port \"http\"";
    }

    void a_set_up_that_a_plan_cannot_hold_is_refused()
    {
        QFETCH(QStringList, names);
        QFETCH(qint32, games);
        QFETCH(QString, port);
        QFETCH(QString, expected);
        Setup setup = setupWithBots(names);
        setup.lNumGames[0] = games;
        setup.objBots.Item(QString::number(names.size()))->setMax(0, 1);
        GeneralSetup general = generalOf(1);
        general.sPort = port;
        QString error;
        QVERIFY(!planOfSetup(general, setup, &error));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
    }

    void the_general_page_goes_into_the_plan_and_back()
    {
        GeneralSetup general;
        general.sName = QStringLiteral(" Night ");
        general.sIP = QStringLiteral("10.1.1.1");
        general.sPort = QStringLiteral("16714");
        general.iRounds = 3;
        general.bLogCenters = true;
        QString error;
        const std::optional<Plan> plan = planOfSetup(general, Setup(), &error);
        QVERIFY2(plan, qPrintable(error));
        const std::optional<Plan> read = readPlan(planText(*plan), &error);
        QVERIFY2(read, qPrintable(error));
        GeneralSetup back;
        takeGeneral(*read, back);
        QCOMPARE(back.sName, QStringLiteral("Night"));
        QCOMPARE(back.sIP, general.sIP);
        QCOMPARE(back.sPort, general.sPort);
        QCOMPARE(back.iRounds, 3);
        QVERIFY(back.bLogCenters && !back.bLogMoves);

        // What a plan leaves out stays as the window has it.
        GeneralSetup kept = general;
        takeGeneral(*readPlan(QString(), &error), kept);
        QCOMPARE(kept.sName, general.sName);
        QCOMPARE(kept.sIP, general.sIP);
        QCOMPARE(kept.sPort, general.sPort);
        QCOMPARE(kept.iRounds, 1);
        QVERIFY(!kept.bLogCenters);
    }

    void bots_that_cannot_be_named_are_left_out_when_they_have_no_limits()
    {
        Setup setup = setupWithBots({QStringLiteral("Alpha"), QString(), QStringLiteral("Alpha")});
        setup.objBots.Item(QStringLiteral("1"))->setMin(0, 0);
        QString error;
        const std::optional<Plan> plan = planOfSetup(generalOf(1), setup, &error);
        QVERIFY2(plan, qPrintable(error));
        QVERIFY(plan->roundPlans[0].limits.empty());
    }
};

QTEST_APPLESS_MAIN(TestPlan)
#include "tst_model_plan.moc"
