// A plan applied to the set-up and the set-up written as a plan: which settings a plan replaces,
// what it cannot seat or hold, and the round trip between the two.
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
        // The increment has to come before setOrdinal below, so that ID and Ordinal get the same
        // number, counted from 1.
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
    // Min and Max give empty optionals for an index outside 0 to 99, so the dereference needs a
    // valid round. Names are written untrimmed, which makes stray blanks show up in a comparison.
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

    void applying_a_plan_replaces_the_whole_round_plan()
    {
        Setup setup = setupWithBots({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
        // Round 5 lies outside the plan's two rounds; its nine games and Bravo's max are there to
        // show that they get cleared as well.
        setup.lNumGames[4] = 9;
        setup.objBots.Item(QStringLiteral("2"))->setMax(4, 5);
        QString error;
        // The plan has no [round1] section, so round 1 must come out with one game and no limits.
        const std::optional<Plan> plan =
            readPlan(kTournament + "[round2]\ngames = 3\nbot = Bravo, 1, 2\n", &error);
        QVERIFY(plan);
        QVERIFY2(applyPlan(*plan, setup, &error), qPrintable(error));
        QCOMPARE(describeRound(setup, 0), QStringLiteral("1|Alpha 0 0|Bravo 0 0"));
        QCOMPARE(describeRound(setup, 1), QStringLiteral("3|Alpha 0 0|Bravo 1 2"));
        QCOMPARE(describeRound(setup, 4), QStringLiteral("1|Alpha 0 0|Bravo 0 0"));
    }

    void every_bot_a_plan_cannot_seat_is_named_with_its_line()
    {
        Setup setup = setupWithBots({QStringLiteral("Alpha")});
        QString error;
        const std::optional<Plan> plan = readPlan(
            kTournament + "[round1]\nbot = Zulu, 1, 1\nbot = Alpha, 1, 1\n[round2]\nbot = Yankee, 0, 1\n",
            &error);
        QVERIFY2(plan, qPrintable(error));
        // The error gathers one line for each unknown bot instead of stopping at the first.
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
        // " Bravo " and "Bravo" count as the same name because blanks at the ends are ignored, so
        // the plan cannot tell which bot is meant.
        QTest::newRow("two bots of the name") << "bot = Bravo, 1, 1"
                                              << "line 5: 2 configured bots are named \"Bravo\"";
    }

    void a_plan_naming_no_single_bot_changes_nothing()
    {
        QFETCH(QString, botLine);
        QFETCH(QString, expected);
        Setup setup =
            setupWithBots({QStringLiteral("Alpha"), QStringLiteral(" Bravo "), QStringLiteral("Bravo")});
        // Values that the plan would change: it gives Alpha the limits 0 and 1 and no number of
        // games, which would turn the 6 into 1.
        setup.lNumGames[0] = 6;
        setup.objBots.Item(QStringLiteral("1"))->setMin(0, 2);
        QString error;
        const std::optional<Plan> plan =
            readPlan(kTournament + "[round1]\nbot = Alpha, 0, 1\n" + botLine, &error);
        QVERIFY2(plan, qPrintable(error));
        QVERIFY(!applyPlan(*plan, setup, &error));
        // Only the start is compared, as some rows leave out the list of configured bots.
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        // The double blank after Bravo is the name's own blank followed by the separator.
        QCOMPARE(describeRound(setup, 0), QStringLiteral("6|Alpha 2 0| Bravo  0 0|Bravo 0 0"));
    }

    void the_set_up_becomes_a_plan_that_applies_back()
    {
        // The comma in the second name is the hard case, because a comma also separates the name
        // from the limits in a bot line.
        Setup setup = setupWithBots({QStringLiteral("Alpha"), QStringLiteral("Bravo, 2")});
        setup.lNumGames[1] = 40;
        setup.objBots.Item(QStringLiteral("2"))->setMin(1, 1);
        setup.objBots.Item(QStringLiteral("2"))->setMax(1, 7);
        QString error;
        GeneralSetup general = generalOf(2);
        general.iGamesAtOnce = 3;
        const std::optional<Plan> plan = planOfSetup(general, setup, &error);
        QVERIFY2(plan, qPrintable(error));
        // Passing through text covers both the writing and the reading of a plan.
        const std::optional<Plan> read = readPlan(planText(*plan), &error);
        QVERIFY2(read, qPrintable(error));
        GeneralSetup loaded;
        // takeGeneral carries over the general settings and applyPlan the games, limits and
        // switches, so taking over a whole plan needs both.
        takeGeneral(*read, loaded);
        QCOMPARE(loaded.iGamesAtOnce, 3);
        // A plan refers to bots by name and does not create them, so the receiving set-up needs
        // the same two bots.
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
        // settings is the state before the plan is applied, expected the state after it.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none given") << QString() << "1100"
                                    << "1100";
        // A missing switch keeps the set-up's value, unlike a missing round, which is reset.
        QTest::newRow("none given keeps what differs") << QString() << "0011"
                                                       << "0011";
        QTest::newRow("relay off") << "relay = no\n"
                                   << "1100"
                                   << "0100";
        // The key is matched without regard to case, unlike the bot names.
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
        // Begins with the default switches, so a switch that the plan left out although it differs
        // from its start value would show up here.
        Setup other = setupWithBots({QStringLiteral("Alpha")});
        QVERIFY(applyPlan(*readPlan(planText(*written), &error), other, &error));
        QCOMPARE(switches(other), expected);
        // Looks for the names just where all four switches are at their start values; in other
        // rows they may rightly be in the text.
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
        // "Alpha" and "Alpha " are one name once blanks are ignored, so a bot line could not say
        // which is meant; the message quotes the name as it is.
        QTest::newRow("shared name with limits") << QStringList{"Alpha", "Alpha "} << 1 << "16713"
                                                 << "The bot \"Alpha \" has limits";
        // Alpha's name and limits are fine in the port rows, so the port alone is the reason for
        // the refusal.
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
        // IDs count from 1, so the number of names is the ID of the last bot. It gets a limit
        // because a bot without limits is no reason to refuse.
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
        // The blanks are lost on the way: the name comes back as "Night".
        general.sName = QStringLiteral(" Night ");
        general.sIP = QStringLiteral("10.1.1.1");
        general.sPort = QStringLiteral("16714");
        general.iRounds = 3;
        general.bLogCenters = true;
        QString error;
        // A set-up without bots still gives a plan, which lets the general settings be checked
        // alone.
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
        // The rounds and bLogCenters do not stay: an empty plan turns 3 rounds into 1 and switches
        // bLogCenters off.
        QCOMPARE(kept.iRounds, 1);
        QVERIFY(!kept.bLogCenters);
    }

    void bots_that_cannot_be_named_are_left_out_when_they_have_no_limits()
    {
        // One bot has no name and two share one, yet none has limits, so there is nothing that a
        // plan would have to name.
        Setup setup = setupWithBots({QStringLiteral("Alpha"), QString(), QStringLiteral("Alpha")});
        // A minimum set to 0 counts as no limit.
        setup.objBots.Item(QStringLiteral("1"))->setMin(0, 0);
        QString error;
        const std::optional<Plan> plan = planOfSetup(generalOf(1), setup, &error);
        QVERIFY2(plan, qPrintable(error));
        // Round 1 is in the plan, but without any bot.
        QVERIFY(plan->roundPlans[0].limits.empty());
    }
};

QTEST_APPLESS_MAIN(TestPlan)
#include "tst_model_plan.moc"
