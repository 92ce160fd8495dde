// A plan file as text: every value it reads, the faults it names with their lines, and a written
// plan reading back the same.
#include "model/plan.h"

#include <QTest>

namespace {

const QString kTournament = QStringLiteral("[tournament]\nrounds = 2\n");

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data is not a test itself: it
// fills the table for the slot of the same name without the ending, which then runs once per row
// and fetches the columns by name.
class TestPlanText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Mixes the spellings the reader has to accept in one text: headings and keys in other letter
    // case, an indented comment, a carriage return before the line feed, blanks or none around the
    // equals sign, and a blank inside [round 3].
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
        // A failed QVERIFY2 leaves the test function at once, so the dereferences of the optional
        // below are reached with a plan in it. The error text is printed as the reason.
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->name, QStringLiteral("Night Run"));
        QCOMPARE(plan->address, QStringLiteral("10.0.0.2"));
        // The leading zero of 016714 is dropped and the digits are read as decimal, giving 16714.
        // Reading the zero as an octal prefix would give another port.
        QCOMPARE(plan->port, std::optional<quint16>(16714));
        QCOMPARE(plan->rounds, 3);
        QVERIFY(plan->logCentres);
        QVERIFY(!plan->logMoves);
        QCOMPARE(plan->gamesAtOnce, 4);
        // The number of round plans follows from rounds = 3, not from the headings present. [round
        // 3] is the one round section in the text, yet rounds 1 and 2 exist too, with one game and
        // no limits.
        QCOMPARE(plan->roundPlans.size(), size_t(3));
        QCOMPARE(plan->roundPlans[0].games, 1);
        QVERIFY(plan->roundPlans[1].limits.empty());
        const PlanRound &third = plan->roundPlans[2];
        QCOMPARE(third.games, 32767);
        QCOMPARE(third.limits.size(), size_t(2));
        // The last two comma-separated fields are the limits and what stands before them is the
        // name, so "Manchi, Angry, 0, 7" gives the name "Manchi, Angry" with 0 and 7.
        QCOMPARE(third.limits[0].bot, QStringLiteral("Manchi, Angry"));
        QCOMPARE(third.limits[0].least, 0);
        QCOMPARE(third.limits[0].most, 7);
        // A limit remembers the line it was read from, which lets a later complaint about that bot
        // point back into the file.
        QCOMPARE(third.limits[0].line, 14);
        // The line is cut at its first equals sign, so the second one stays in the name, and the
        // blank before the comma is trimmed off.
        QCOMPARE(third.limits[1].bot, QStringLiteral("Alpha=1"));
        QCOMPARE(third.limits[1].least, 7);
    }

    // Reads the documented example from the source tree, found through a path macro set by the
    // build. The counts below mirror that file: changing its rounds, its bots in round 1 or its
    // games in round 2 means changing them here.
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

    // No text at all is a valid plan and not a fault. The port is an empty optional here, so "not
    // given" stays distinct from any number.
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

    // The expected text is the start of the message, not the whole of it. Rows that share a
    // message with a fuller row above them stop early, so its exact wording is pinned once.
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
        // Round numbers run from 1 to 100. The rows for 0 and 101 sit just outside both ends,
        // where the heading counts as unknown rather than as a round out of range.
        QTest::newRow("round 0") << "[round0]\n"
                                 << "line 1: unknown section [round0]";
        QTest::newRow("round past 100") << "[round101]\n"
                                        << "line 1: unknown section [round101]";
        // The blank in "[round 1]" does not make it a different section. The message uses the
        // spelling without the blank and gives the line of the first heading as well.
        QTest::newRow("section twice") << "[round1]\n[round 1]\n"
                                       << "line 2: [round1] is given twice (first on line 1)";
        // The list of keys is checked up to logMoves. Keys added after it leave this row passing,
        // while a new key placed among these six breaks it.
        QTest::newRow("unknown tournament key")
            << "[tournament]\nnmae = x\n"
            << "line 2: unknown key \"nmae\" in [tournament]: the keys are name, "
               "address, port, rounds, logCenters, logMoves";
        // Keys are compared without regard to case, so "port" and "Port" clash. The message
        // repeats the spelling of the second line, the one at fault.
        QTest::newRow("key twice") << "[tournament]\nport = 1\nPort = 2\n"
                                   << "line 3: Port is given twice in [tournament] (first on line 2)";
        // QString::arg replaces place markers in whatever text it is called on, including text put
        // in by an earlier call. A message built by chained calls would garble a key that itself
        // holds %1, so the key must come back here unchanged.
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
        // 65536 is one more than a quint16 holds. A plain narrowing conversion would turn it into
        // 0, so the range has to be checked on the wider value.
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
        // An empty value is a fault of its own and does not stand for "not set": leaving the line
        // out is the way to say that.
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
        // 32768 is one past the largest signed 16-bit number, 32767, which the full plan above
        // reads as valid.
        QTest::newRow("games past 16 bits") << "[round1]\ngames = 32768\n"
                                            << "line 2: games must be a whole number";
        // Twenty digits overflow even a 64-bit integer, so this row covers a failing conversion
        // rather than a range check on a converted number.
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
        // Both limits are out of range, but the least is checked first and is the one named. The
        // message quotes the field as written, with the blank after the comma, hence " 8".
        QTest::newRow("least too big")
            << "[round1]\nbot = Alpha, 8, 8\n"
            << "line 2: bot \"Alpha\": least copies must be a whole number from 0 to 7, "
               "not \" 8\"";
        QTest::newRow("most not a number") << "[round1]\nbot = Alpha, 1, x\n"
                                           << "line 2: bot \"Alpha\": most copies must be a whole number";
        // Each limit is valid alone, from 0 to 7, and the fault lies in the pair: 3 is more than
        // 1.
        QTest::newRow("least over most")
            << "[round1]\nbot = Alpha, 3, 1\n"
            << "line 2: bot \"Alpha\": least copies 3 are more than most copies 1";
        // The names are compared after trimming, so "Alpha " is the same bot as "Alpha". The
        // limits differ on purpose: a repeated name is a fault even if the second line says
        // something else.
        QTest::newRow("bot twice") << "[round1]\nbot = Alpha, 1, 1\nbot = Alpha , 0, 2\n"
                                   << "line 3: bot \"Alpha\": is given twice in [round1] (first on line 2)";
        QTest::newRow("round past rounds")
            << kTournament + "[round3]\n"
            << "line 3: [round3] is past the last round: rounds = 2 in [tournament]";
        // Without a [tournament] section the number of rounds is 1, so a heading for round 2 is
        // already too far. The message shows that default although the text never states it.
        QTest::newRow("round 2 without rounds") << "[round2]\ngames = 2\n"
                                                << "line 1: [round2] is past the last round: rounds = 1";
    }

    // A faulty plan must give no plan at all as well as a message. Comparing the start of the
    // message checks its first fault, and further faults on later lines do not matter here.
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
        // A round is its number of games and then its limits as name, least, most and line. The
        // line is 0 because these limits come from no file. The names hold a comma and place
        // markers, which the writer must pass through untouched.
        plan.roundPlans = {
            PlanRound{4, {{QStringLiteral("A, b"), 0, 7, 0}, {QStringLiteral("C %0%1"), 2, 2, 0}}},
            PlanRound{32767, {}}};
        QString error;
        const std::optional<Plan> back = readPlan(planText(plan), &error);
        QVERIFY2(back, qPrintable(error));
        // The texts are compared, since the limits read back carry real line numbers in place of
        // 0. Equal texts alone would not reveal a value that planText leaves out both times, so
        // single values are checked below.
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
};

// Runs the tests without creating an application object, so a test added here cannot rely on an
// event loop.
QTEST_APPLESS_MAIN(TestPlanText)
#include "tst_model_plan_text.moc"
