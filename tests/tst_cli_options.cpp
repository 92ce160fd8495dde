// rokal-cli's command line and the set-up it makes from the settings and the plan.
#include "cli/options.h"
#include "cli/runsetup.h"
#include "model/setup.h"
#include "support/memorystore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bots are numbered from 1 in the store: {"Alpha", "Bravo"} gives iNumBots = 2, bot1/sBotName =
// Alpha and bot2/sBotName = Bravo. No other key is written, so any other value a test sees comes
// from its options, its plan or the defaults.
MemoryStore storeWithBots(const QStringList &names)
{
    MemoryStore store;
    store.values.insert(QStringLiteral("config/iNumBots"), QString::number(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        store.values.insert(QStringLiteral("bot%1/sBotName").arg(i + 1), names.at(i));
    return store;
}

} // namespace

// The tests call parseOptions and prepareRun in this process and start no rokal-cli. They share
// one temporary directory, which goes away with the test object.
class TestCliOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call overwrites the same plan.ini, so a test can have one plan at a time and must use
    // it before writing the next. The file is closed when the QFile goes out of scope on return,
    // so the whole text is on disk before the caller hands the path on.
    QString writePlan(const QString &text)
    {
        QFile file(m_dir.filePath(QStringLiteral("plan.ini")));
        // QVERIFY returns without a value, so it cannot be used in a function that returns a
        // string; qFatal ends the whole test program instead.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the plan");
        file.write(text.toUtf8());
        return file.fileName();
    }

private Q_SLOTS:
    // Both spellings of a value are covered: "--settings=s.ini" in one word and "--plan p.ini" in
    // two. The seed is the largest a quint32 holds, so a parser that went through a signed 32-bit
    // number would fail here.
    void every_option_is_read()
    {
        QString error;
        const std::optional<CliOptions> options = parseOptions(
            {"rokal-cli", "--plan", "p.ini", "--settings=s.ini", "--name", "Night", "--address", "::1",
             "--port", "16714", "--seed", "4294967295", "--games-at-once", "3", "--quiet"},
            &error);
        QVERIFY2(options, qPrintable(error));
        QCOMPARE(options->planFile, QStringLiteral("p.ini"));
        QCOMPARE(options->settingsFile, QStringLiteral("s.ini"));
        QCOMPARE(options->name, QStringLiteral("Night"));
        QCOMPARE(options->address, QStringLiteral("::1"));
        QCOMPARE(options->port, std::optional<quint16>(16714));
        QCOMPARE(options->seed, std::optional<quint32>(4294967295U));
        QCOMPARE(options->gamesAtOnce, std::optional<qint32>(3));
        QVERIFY(options->quiet && !options->help && !options->version);
        // A seed left out stays an empty optional, which keeps it apart from a given seed of 0.
        QVERIFY(parseOptions({"rokal-cli"}, &error) && !parseOptions({"rokal-cli"}, &error)->seed);
        // The report needs a command line of its own because --report is refused together with a
        // plan; --quiet may still go with it.
        const std::optional<CliOptions> report =
            parseOptions({"rokal-cli", "--report", "Night", "--quiet"}, &error);
        QVERIFY2(report, qPrintable(error));
        QCOMPARE(report->reportFolder, QStringLiteral("Night"));
    }

    // The expected text is the start of the message, so most rows leave out its end; the first
    // port row and the first seed row also pin the range and the quoted value.
    void bad_command_lines_are_refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'.";
        QTest::newRow("missing value") << QStringList{"--plan"} << "Missing value after '--plan'.";
        QTest::newRow("stray word") << QStringList{"plan.ini"} << "unexpected argument \"plan.ini\"";
        QTest::newRow("port 0") << QStringList{"--port", "0"}
                                << "--port must be a whole number from 1 to 65535, not \"0\"";
        // One above the largest port: cut down to 16 bits it would turn into 0.
        QTest::newRow("port too big") << QStringList{"--port", "65536"} << "--port must be a whole number";
        QTest::newRow("port signed") << QStringList{"--port", "+80"} << "--port must be a whole number";
        QTest::newRow("seed negative") << QStringList{"--seed", "-1"}
                                       << "--seed must be a whole number from 0 to 4294967295, not \"-1\"";
        // This is 2 to the power of 32, one more than the row for the largest seed accepts;
        // wrapped to 32 bits it would pass as 0.
        QTest::newRow("seed too big")
            << QStringList{"--seed", "4294967296"} << "--seed must be a whole number";
        QTest::newRow("seed text") << QStringList{"--seed", "abc"} << "--seed must be a whole number";
        QTest::newRow("option twice")
            << QStringList{"--plan", "a", "--plan", "b"} << "--plan is given 2 times";
        // A name of one space counts as empty, so the name is judged after trimming.
        QTest::newRow("empty name") << QStringList{"--name", " "} << "--name is empty";
        QTest::newRow("empty records") << QStringList{"--records", ""} << "--records is empty";
        QTest::newRow("resume with records") << QStringList{"--resume", "F", "--records", "R"}
                                             << "--resume goes on with the folder's own set-up: --records";
        QTest::newRow("no games at once")
            << QStringList{"--games-at-once", "0"} << "--games-at-once must be a whole number from 1 to 1024";
        QTest::newRow("resume with games at once")
            << QStringList{"--resume", "F", "--games-at-once", "2"}
            << "--resume goes on with the folder's own set-up: --games-at-once cannot";
        QTest::newRow("resume with a plan")
            << QStringList{"--resume", "F", "--plan", "p.ini"}
            << "--resume goes on with the folder's own set-up: --plan cannot be given "
               "with it";
        QTest::newRow("resume with a seed") << QStringList{"--resume", "F", "--seed", "7"}
                                            << "--resume goes on with the folder's own set-up: --seed";
        // Here --port comes before --resume, while the other rows put --resume first: the refusal
        // must not depend on the order of the options.
        QTest::newRow("resume with a port") << QStringList{"--port", "1", "--resume", "F"}
                                            << "--resume goes on with the folder's own set-up: --port";
        // --settings with --resume gives the bots' command lines and directories: see tst_cli_relay.
        QTest::newRow("resume with a name") << QStringList{"--resume", "F", "--name", "N"}
                                            << "--resume goes on with the folder's own set-up: --name";
        QTest::newRow("report with a plan")
            << QStringList{"--report", "F", "--plan", "p.ini"}
            << "--report writes from the folder alone: --plan cannot be given";
        // With both options given, the message is the one about --report, so that rule wins over
        // the one about --resume.
        QTest::newRow("report with a resume")
            << QStringList{"--resume", "F", "--report", "F"}
            << "--report writes from the folder alone: --resume cannot be given";
        QTest::newRow("report of no folder") << QStringList{"--report", ""} << "--report needs a folder";
    }

    // The program's name goes in front because parseOptions takes the full argument list, as main
    // gets it.
    void bad_command_lines_are_refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QString error;
        QVERIFY(!parseOptions(QStringList{"rokal-cli"} + arguments, &error));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
    }

    // Each option is looked up together with its value's placeholder, so renaming <FILE> or <N> in
    // the help fails too. The option searched for is also the failure message.
    void help_lists_every_option()
    {
        const QString help = helpText();
        QVERIFY(help.startsWith(QStringLiteral("Usage: rokal-cli [options]\n")));
        for (const char *option :
             {"--plan <FILE>", "--resume <FOLDER>", "--settings <FILE>", "--name <NAME>",
              "--address <ADDRESS>", "--port <PORT>", "--seed <N>", "--games-at-once <N>",
              "--report <FOLDER>", "--quiet", "--help", "--version"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        QVERIFY(versionText().startsWith(QStringLiteral("rokal-cli ")));
    }

    // Three set-ups are made in turn: from the plan, from the plan with options on top, and from a
    // bare name. All of them go into the same Setup, so the last one also shows that nothing of an
    // earlier plan stays behind.
    void options_override_the_plan_which_overrides_the_defaults()
    {
        const MemoryStore store = storeWithBots({"Alpha", "Bravo"});
        CliOptions options;
        options.planFile =
            writePlan(QStringLiteral("[tournament]\nname = Planned\naddress = 10.0.0.1\nport = 1\n"
                                     "rounds = 2\nlogMoves = yes\n[round2]\ngames = 3\n"
                                     "bot = Bravo, 1, 7\n"));
        Setup setup;
        QString error;
        std::optional<GeneralSetup> choices = prepareRun(options, store, setup, &error);
        QVERIFY2(choices, qPrintable(error));
        QCOMPARE(choices->sName, QStringLiteral("Planned"));
        QCOMPARE(choices->sIP, QStringLiteral("10.0.0.1"));
        QCOMPARE(choices->sPort, QStringLiteral("1"));
        QCOMPARE(choices->iRounds, 2);
        QVERIFY(choices->bLogMoves && !choices->bLogCenters);
        QCOMPARE(choices->iGamesAtOnce, 1);
        // Rounds count from 0 here, so [round2] is index 1. Bots are keyed by their number in the
        // settings: Bravo is the second, hence "2", and its line "1, 7" gives a maximum of 7 in
        // that round.
        QCOMPARE(setup.lNumGames[1], 3);
        QCOMPARE(*setup.objBots.Item(QStringLiteral("2"))->Max(1), 7);

        // The plan file stays in the options, so name, address and port each meet a value from the
        // plan and must win over it. The spaces around the name are trimmed.
        options.name = QStringLiteral(" Given ");
        options.address = QStringLiteral("127.0.0.1");
        options.port = 16715;
        options.gamesAtOnce = 1;
        choices = prepareRun(options, store, setup, &error);
        QVERIFY2(choices, qPrintable(error));
        QCOMPARE(choices->iGamesAtOnce, 1);
        QCOMPARE(choices->sName, QStringLiteral("Given"));
        QCOMPARE(choices->sIP, QStringLiteral("127.0.0.1"));
        QCOMPARE(choices->sPort, QStringLiteral("16715"));

        // Fresh options drop the plan file. The name has to be given, since a tournament without
        // one is refused.
        options = CliOptions();
        options.name = QStringLiteral("Bare");
        choices = prepareRun(options, store, setup, &error);
        QVERIFY2(choices, qPrintable(error));
        QCOMPARE(choices->sPort, QStringLiteral("16713"));
        // The default address is not pinned to a value, only to being there.
        QVERIFY(!choices->sIP.isEmpty());
        QCOMPARE(choices->iRounds, 1);
        // The first plan set this entry to 3; 1 shows that it was set back.
        QCOMPARE(setup.lNumGames[1], 1);
    }

    void a_set_up_that_cannot_run_is_refused_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The name is empty as well, yet the error expected is the plan's, so a bad line is
        // reported before a missing name. The faulty line is the second, counting the section
        // header as the first.
        QTest::newRow("bad line") << "[tournament]\nrounds = x\n"
                                  << ""
                                  << "/plan.ini: line 2: rounds must be";
        QTest::newRow("unknown bot") << "[round1]\nbot = Zulu, 1, 1\n"
                                     << "N"
                                     << "/plan.ini: line 2: no configured bot is named \"Zulu\"";
        QTest::newRow("no name")
            << "[tournament]\nrounds = 1\n"
            << ""
            << "the tournament has no name: give --name NAME, or name = NAME in the plan";
        // The plan is an empty file, which is readable and valid, so the name alone causes the
        // refusal.
        QTest::newRow("name with a slash") << ""
                                           << "a/b"
                                           << "the tournament name \"a/b\" cannot be a folder name";
        QTest::newRow("no plan file") << "<none>"
                                      << "N"
                                      << "cannot read the plan ";
    }

    void a_set_up_that_cannot_run_is_refused()
    {
        QFETCH(QString, plan);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        CliOptions options;
        options.planFile =
            plan == QLatin1String("<none>") ? m_dir.filePath(QStringLiteral("missing.ini")) : writePlan(plan);
        options.name = name;
        Setup setup;
        QString error;
        QVERIFY(!prepareRun(options, storeWithBots({"Alpha"}), setup, &error));
        // The messages about a plan hold the path of the temporary directory, which differs from
        // run to run, so the expected text is searched for anywhere in the error.
        QVERIFY2(error.contains(expected), qPrintable(error));
    }
};

// No application object is made: nothing here waits for events or runs a process.
QTEST_APPLESS_MAIN(TestCliOptions)
#include "tst_cli_options.moc"
