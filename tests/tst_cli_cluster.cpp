// A tournament's games as batch jobs: rokal-cli --list-games, --play-game and --merge run as a
// scheduler runs them, against the practice server and bots over TCP, and the merged folder
// held against the one rokal-cli writes playing the whole plan on one machine.
#include "cli/options.h"
#include "runner/records/seatsfile.h"
#include "support/clifixture.h"
#include "support/recordfiles.h"

#include <QSettings>
#include <QtTest>

#include <csignal>

namespace {

const QStringList kRecords = {"log.txt",   "results.txt",  "debug.txt",     "centers.txt",
                              "moves.txt", "problems.txt", "standings.txt", "stats.csv"};

// Changes every occurrence, and fails when there is none, so that a test cannot go on with a file
// it did not alter. The file is not shortened, so the new text must be at least as long as the
// old; the callers swap texts of equal length, such as lGSTO=10 for lGSTO=11.
bool replaceInFile(const QString &path, const QByteArray &before, const QByteArray &after)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    if (!bytes.contains(before))
        return false;
    bytes.replace(before, after);
    // readAll left the position at the end, so the write has to go back to the start to overwrite
    // instead of append.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

QString text(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

} // namespace

// The tests share one pattern: write the settings and a plan, play games as jobs into the
// fragments folder, merge them, and compare files. run() is the usual way to start rokal-cli, and
// it leaves what the program printed in two members for the checks that follow.
class TestCliCluster : public QObject
{
    Q_OBJECT

    std::unique_ptr<CliFixture> m_fixture;
    // Both hold the output of the last run that ended, and the next run overwrites them, so a test
    // reads them before it starts another.
    QByteArray m_errors;
    QByteArray m_output;

    // Gives the exit status, or -1 when the program did not start or was not over after 60
    // seconds. On -1 the two output members still hold the texts of an earlier run.
    int run(const QStringList &arguments)
    {
        const std::unique_ptr<ChildProcess> cli = m_fixture->start(arguments);
        if (!cli || !QTest::qWaitFor([&cli] { return cli->finished(); }, 60000))
            return -1;
        m_output = cli->process().readAllStandardOutput();
        m_errors = cli->errorOutput();
        return cli->exitCode();
    }

    // The practice server and bots of the given names, each game on the port it is lent.
    void writeSettings(const QStringList &bots, const QString &serverOptions = QString())
    {
        // QSettings writes its changes out at the latest when it is destroyed, so the file is
        // complete once this helper returns and rokal-cli can be started.
        QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
        // The given options follow the defaults, so a test that adds --pace 100 counts on it to
        // prevail over --pace 0.
        ini.setValue(
            QStringLiteral("server/sComm"),
            quotedPath(practiceServerPath()) +
                QStringLiteral(" --address {host} --port {port} --years 1 --pace 0 --listen-delay 0 ") +
                serverOptions);
        // This value reaches each fragment's tournament.ini, where the merge test's "change" row
        // searches for lGSTO=10; alter the two together.
        ini.setValue(QStringLiteral("timeouts/lGSTO"), QStringLiteral("10"));
        ini.setValue(QStringLiteral("timeouts/lEOGTO"), QStringLiteral("5"));
        ini.setValue(QStringLiteral("config/iNumBots"), QString::number(bots.size()));
        for (qsizetype i = 0; i < bots.size(); ++i) {
            // Sections count from 1, so the bot at index 0 is written under bot1/.
            const QString section = QStringLiteral("bot%1/").arg(i + 1);
            ini.setValue(section + QStringLiteral("sBotName"), bots.at(i));
            // arg() applies to the last literal alone, before the path is joined on, so a percent
            // sign in the path is left as it is.
            ini.setValue(
                section + QStringLiteral("sBotComm"),
                quotedPath(practiceBotPath()) +
                    QStringLiteral(" --host {host} --port {port} --name %1 --version 1").arg(bots.at(i)));
        }
    }

    // Two rounds of two games, every record kept.
    QString writePlan(const QString &botLines)
    {
        // arg() puts the same bot lines in both places marked %1. They must end in a line break,
        // or [round2] would not begin a line of its own; with no bot lines the break before it
        // comes from "games = 2".
        return m_fixture->writePlan(QStringLiteral("Cluster"), 2,
                                    QStringLiteral("logCenters = yes\nlogMoves = yes\n[round1]\ngames = 2\n%1"
                                                   "[round2]\ngames = 2\n%1")
                                        .arg(botLines));
    }

    // The seed is the one the one-machine runs are given, which is what makes the line-ups of the
    // two comparable. A test that changes it here must change it there too.
    int playGame(const QString &game, const QString &plan)
    {
        return run({"--play-game", game, "--plan", plan, "--seed", "7", "--fragment", fragments()});
    }

    // All jobs of a test write into this one folder, each game into a subfolder named by its round
    // and game: 2:1 becomes r002-g001.
    QString fragments() const { return m_fixture->path(QStringLiteral("fragments")); }
    QString fragment(const QString &name) const { return fragments() + QLatin1Char('/') + name; }

    // Every game of the plan played as a job of its own.
    void playEveryGame(const QString &plan)
    {
        QCOMPARE(run({"--list-games", "--plan", plan}), 0);
        // The last line break would otherwise give an empty fifth entry.
        const QStringList games = text(m_output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two rounds of two games, listed by round and then by game; each entry is passed on as it
        // stands to --play-game.
        QCOMPARE(games, QStringList({"1:1", "1:2", "2:1", "2:2"}));
        for (const QString &game : games)
            QVERIFY2(playGame(game, plan) == 0, m_errors.constData());
    }

private Q_SLOTS:
    // Runs before every test function and again for every data row, so no row sees the settings or
    // fragments of another.
    void init() { m_fixture = std::make_unique<CliFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void the_commands_are_read_from_the_command_line()
    {
        QString error;
        // The folder c comes after --into F on purpose: loose words are gathered as merge folders
        // wherever they stand, while F belongs to --into and must not join them.
        const std::optional<CliOptions> merge =
            parseOptions({"rokal-cli", "--merge", "a", "b", "--into", "F", "c", "--partial"}, &error);
        QVERIFY2(merge, qPrintable(error));
        QCOMPARE(merge->cluster.command, ClusterOptions::Command::Merge);
        QCOMPARE(merge->cluster.mergeFolders, QStringList({"a", "b", "c"}));
        QVERIFY(merge->cluster.intoFolder == QStringLiteral("F") && merge->cluster.partial);
        const std::optional<CliOptions> play = parseOptions(
            {"rokal-cli", "--play-game", "2:17", "--plan", "p", "--seed", "7", "--fragment", "D"}, &error);
        QVERIFY2(play, qPrintable(error));
        QCOMPARE(play->cluster.command, ClusterOptions::Command::PlayGame);
        QVERIFY(play->cluster.game == QStringLiteral("2:17") &&
                play->cluster.fragmentFolder == QStringLiteral("D"));
    }

    // Each row breaks one rule and is otherwise complete, so that the message can only be about
    // that rule. The expected text is the beginning of the message, which lets the last row leave
    // out how it goes on.
    void command_lines_that_cannot_work_are_refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two commands")
            << QStringList{"--list-games", "--plan", "p", "--merge", "a", "--into", "F"}
            << "--list-games, --play-game and --merge are separate commands";
        QTest::newRow("list without a plan") << QStringList{"--list-games"} << "--list-games needs --plan";
        QTest::newRow("play without a seed")
            << QStringList{"--play-game", "1:1", "--plan", "p", "--fragment", "D"}
            << "--play-game needs --seed";
        QTest::newRow("play without a folder")
            << QStringList{"--play-game", "1:1", "--plan", "p", "--seed", "1"}
            << "--play-game needs --fragment";
        // Everything --play-game needs is given, so the refusal is down to --games-at-once.
        QTest::newRow("play several at once")
            << QStringList{"--play-game", "1:1", "--plan",          "p", "--seed", "1",
                           "--fragment",  "D",   "--games-at-once", "2"}
            << "--play-game plays one game";
        QTest::newRow("merge without a folder") << QStringList{"--merge", "a"} << "--merge needs --into";
        QTest::newRow("merge with a plan") << QStringList{"--merge", "a", "--into", "F", "--plan", "p"}
                                           << "--merge takes its set-up from the fragments: --plan";
        QTest::newRow("into without merge") << QStringList{"--into", "F"} << "--into goes with --merge";
        QTest::newRow("fragment without play")
            << QStringList{"--fragment", "D"} << "--fragment goes with --play-game";
        QTest::newRow("stray word without merge")
            << QStringList{"--list-games", "--plan", "p", "x"} << "unexpected argument \"x\"";
        QTest::newRow("resume with merge")
            << QStringList{"--resume", "R", "--merge", "a", "--into", "F"} << "--resume cannot be given with";
    }

    void command_lines_that_cannot_work_are_refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QString error;
        // The program name goes first, as in argv; parseOptions gets it in the other tests too.
        QVERIFY(!parseOptions(QStringList{"rokal-cli"} + arguments, &error));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
    }

    // The plan has rounds 1 and 2 with games 1 and 2, so 3:1 and 1:3 lie just past its ends and
    // 1:0 just before its start. A text of another form gets the same message as a game that is
    // not there.
    void a_game_the_plan_lacks_cannot_start_data()
    {
        QTest::addColumn<QString>("game");
        QTest::newRow("round past the last") << "3:1";
        QTest::newRow("game past the round's") << "1:3";
        QTest::newRow("game 0") << "1:0";
        QTest::newRow("not ROUND:GAME") << "1-1";
    }

    void a_game_the_plan_lacks_cannot_start()
    {
        QFETCH(QString, game);
        writeSettings({"Alpha"});
        QCOMPARE(playGame(game, writePlan(QString())), 2);
        QVERIFY2(text(m_errors).contains(QStringLiteral("the plan has no game \"%1\"").arg(game)),
                 m_errors.constData());
        // The refusal comes before anything is written: not even the folder for fragments is made.
        QVERIFY(!QFileInfo::exists(fragments()));
    }

    void fragments_merge_into_the_folder_one_machine_writes_data()
    {
        QTest::addColumn<QStringList>("bots");
        QTest::addColumn<QString>("botLines");
        QTest::newRow("one bot in every seat") << QStringList{"Alpha"} << QString();
    }

    // Plays the same plan twice under one seed, first as four jobs and then in a single run, and
    // holds the merged folder against the folder of the single run. The records are compared by
    // their texts, the output files only by their names.
    void fragments_merge_into_the_folder_one_machine_writes()
    {
        QFETCH(QStringList, bots);
        QFETCH(QString, botLines);
        writeSettings(bots);
        const QString plan = writePlan(botLines);
        playEveryGame(plan);
        QCOMPARE(run({"--plan", plan, "--seed", "7"}), 0);
        const QString merged = m_fixture->path(QStringLiteral("Merged"));
        QCOMPARE(run({"--merge", fragments(), "--into", merged}), 0);
        // The whole output is compared, so a merge that prints anything more on standard output
        // fails here.
        QCOMPARE(text(m_output), QStringLiteral("rokal-cli: 4 games merged into %1\n").arg(merged));

        // The single run names its folder after the plan.
        const QString one = m_fixture->folder(QStringLiteral("Cluster"));
        for (const QString &record : kRecords)
            QCOMPARE(logTexts(merged, record), logTexts(one, record));
        QCOMPARE(QDir(merged + QStringLiteral("/output")).entryList(QDir::Files),
                 QDir(one + QStringLiteral("/output")).entryList(QDir::Files));
        // Each try's own files, and its own log line for line.
        const QDir games(one + QStringLiteral("/games"));
        QCOMPARE(QDir(merged + QStringLiteral("/games")).entryList(QDir::Files),
                 games.entryList(QDir::Files));
        // The question mark stands for exactly one character, so this takes names ending in
        // -try1.txt and the like. Other files in games are compared by name alone, above.
        const QStringList tries = games.entryList({QStringLiteral("*-try?.txt")}, QDir::Files);
        // With an empty list the loop below would compare nothing and still pass.
        QVERIFY(!tries.isEmpty());
        for (const QString &file : tries)
            QCOMPARE(logTexts(merged + QStringLiteral("/games"), file),
                     logTexts(one + QStringLiteral("/games"), file));
        QCOMPARE(recordLines(merged + QStringLiteral("/tournament.ini")),
                 recordLines(one + QStringLiteral("/tournament.ini")));
        // A line for every seat of every try, under one header.
        const QStringList seats = recordLines(merged + QStringLiteral("/seats.txt"));
        // Only the number of lines is compared, because the seats' contents can differ between two
        // runs.
        QCOMPARE(seats.size(), recordLines(one + QStringLiteral("/seats.txt")).size());
        // The header comes with its line end, which the lines read back do not have. More than one
        // would mean that the fragments' files were joined with their headers.
        QCOMPARE(seats.count(QString::fromLatin1(seatsHeader().trimmed())), 1);
    }

    // The server gives each seated bot its power in the order the bots connect, which no two runs
    // repeat; the seats Rokal drew, which the output files name, are the line-up.
    void fragments_seat_the_line_ups_of_one_machine()
    {
        writeSettings({"Alpha", "Bravo", "Charlie"});
        // All three bots get the same numbers, so no line favours one of them and the draw decides
        // who sits where.
        const QString plan =
            writePlan(QStringLiteral("bot = Alpha, 0, 7\nbot = Bravo, 0, 7\nbot = Charlie, 0, 7\n"));
        playEveryGame(plan);
        QCOMPARE(run({"--plan", plan, "--seed", "7"}), 0);
        const QString merged = m_fixture->path(QStringLiteral("Merged"));
        QCOMPARE(run({"--merge", fragments(), "--into", merged}), 0);
        const QString one = m_fixture->folder(QStringLiteral("Cluster"));
        // The names of the output files carry the bots drawn, so equal lists of names mean equal
        // line-ups.
        const QStringList seats = QDir(one + QStringLiteral("/output")).entryList(QDir::Files);
        QCOMPARE(QDir(merged + QStringLiteral("/output")).entryList(QDir::Files), seats);
        // Proves that the draw used more than one bot; if Alpha held every seat, the lists would
        // agree whatever the seed did.
        QVERIFY2(!seats.filter(QStringLiteral("Alpha")).isEmpty() &&
                     !seats.filter(QStringLiteral("Charlie")).isEmpty(),
                 qPrintable(seats.join(QLatin1Char(' '))));
        QCOMPARE(logTexts(merged), logTexts(one));
    }

    // An empty ending marks a row in which no game is played, so no fragment may be left and the
    // test stops early. Status 0 goes with a summary, 1 with a game given up, and 2 with one that
    // could not start.
    void play_game_says_how_the_game_ended_data()
    {
        QTest::addColumn<QString>("serverOptions");
        QTest::addColumn<QString>("serverProgram");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("tries");
        QTest::newRow("summary") << QString() << QString() << 0 << "summary"
                                 << "1";
        // The server crashes in each try, and the test sets iMaxTries to 2, so the fragment must
        // record two tries.
        QTest::newRow("given up after its tries") << "--crash-after 1" << QString() << 1 << "given up"
                                                  << "2";
        QTest::newRow("cannot start")
            << QString() << "/nonexistent/server --port {port}" << 2 << QString() << QString();
        // The command has no {port}, so there is no way to tell the server which port it was lent.
        QTest::newRow("no port for the server")
            << QString() << quotedPath(practiceServerPath()) << 2 << QString() << QString();
    }

    void play_game_says_how_the_game_ended()
    {
        QFETCH(QString, serverOptions);
        QFETCH(QString, serverProgram);
        QFETCH(int, exitStatus);
        QFETCH(QString, ending);
        QFETCH(QString, tries);
        writeSettings({"Alpha"}, serverOptions);
        {
            // Changes the file that writeSettings has just written, so it must come after it. The
            // block closes before the game is played, which writes the changes out in time.
            QSettings ini(m_fixture->settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("games/iMaxTries"), QStringLiteral("2"));
            if (!serverProgram.isEmpty())
                ini.setValue(QStringLiteral("server/sComm"), serverProgram);
        }
        QCOMPARE(playGame(QStringLiteral("2:1"), writePlan(QString())), exitStatus);
        const QString played = fragment(QStringLiteral("r002-g001"));
        // Nothing under a temporary name is left, whatever the end.
        QCOMPARE(QDir(fragments()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 ending.isEmpty() ? QStringList() : QStringList{"r002-g001"});
        if (ending.isEmpty())
            return;
        // The job's output follows the game as it is played.
        QVERIFY2(text(m_output).contains(QStringLiteral(" - Starting Round 2 Game 1 of 2 Try 1\n")),
                 m_output.constData());
        // The tournament's tables are the merge's to work out.
        QVERIFY(!QFile::exists(played + QStringLiteral("/standings.txt")) &&
                !QFile::exists(played + QStringLiteral("/stats.csv")));
        // fragment.ini holds how the game ended and in how many tries. The values are read as
        // text, the form the data rows give them in.
        QSettings ini(played + QStringLiteral("/fragment.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("fragment/ending")).toString(), ending);
        QCOMPARE(ini.value(QStringLiteral("fragment/tries")).toString(), tries);
        QCOMPARE(ini.value(QStringLiteral("fragment/round")).toString(), QStringLiteral("2"));
        const QStringList log = logTexts(played);
        QVERIFY2(!log.isEmpty() && log.first() == QStringLiteral(" - Starting Round 2 Game 1 of 2 Try 1"),
                 qPrintable(log.join(QLatin1Char('\n'))));
        // The second try is abandoned only in the row that gives the game up; in the others the
        // line must be missing.
        QCOMPARE(log.contains(QStringLiteral(" - Game Abandoned Round 2 Game 1 of 2 Try 2")),
                 exitStatus == 1);
    }

    // Stops a job with SIGTERM halfway through a game, then plays that game twice more: the first
    // time it must be played whole, the second time left as it is.
    void a_game_killed_in_mid_play_leaves_no_fragment_and_plays_again_whole()
    {
        // The slower pace leaves time to catch the game in the middle.
        writeSettings({"Alpha"}, QStringLiteral("--pace 100"));
        const QString plan = writePlan(QString());
        // Started directly, since run() would wait for the end and leave no chance to send a
        // signal.
        const std::unique_ptr<ChildProcess> cli = m_fixture->start(
            {"--play-game", "1:2", "--plan", plan, "--seed", "7", "--fragment", fragments()});
        QVERIFY(cli);
        // Waits for a hidden working folder of the game whose log, in the subfolder named after
        // the plan, has reached Spring 1901. From then on a game is surely being played and there
        // is something to clear away.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList working =
                    QDir(fragments()).entryList({".r001-g002.*"}, QDir::Dirs | QDir::Hidden);
                return !working.isEmpty() && logTexts(fragment(working.first()) + QStringLiteral("/Cluster"))
                                                 .contains(" - Spring 1901");
            }(),
            20000);
        ::kill(static_cast<pid_t>(cli->processId()), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), 20000);
        // The job handles the signal and ends by itself with this status, after removing its
        // working folder, as the next check shows.
        QCOMPARE(cli->exitCode(), 130);
        QCOMPARE(QDir(fragments()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        QCOMPARE(playGame(QStringLiteral("1:2"), plan), 0);
        QCOMPARE(logTexts(fragment(QStringLiteral("r001-g002"))).constLast(), QString());
        // Run again once it is whole, the job keeps what was played.
        const QStringList results = recordLines(fragment(QStringLiteral("r001-g002/results.txt")));
        // A job whose fragment is there already counts as done: it ends with 0, says so, and
        // leaves the results as they were.
        QCOMPARE(playGame(QStringLiteral("1:2"), plan), 0);
        QVERIFY(text(m_output).contains(QStringLiteral("game 1:2 has been played already")));
        QCOMPARE(recordLines(fragment(QStringLiteral("r001-g002/results.txt"))), results);
    }

    // spoil is an action and the fragment it is done to, parted by a space. Status 1 goes with
    // games that are lacking, 2 with fragments that cannot be accepted, and 0 with --partial,
    // which still names the lacking game.
    void merge_takes_only_one_whole_tournament_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QStringList>("extraOptions");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("message");
        QTest::newRow("a game missing")
            << "remove r001-g002" << QStringList() << 1
            << "no fragment for 1 of the 4 games: 1:2 (r001-g002); nothing was written";
        // A folder under a working name is not taken for a fragment, so the message is the one for
        // a missing game.
        QTest::newRow("a fragment under its temporary name")
            << "hide r001-g002" << QStringList() << 1 << "no fragment for 1 of the 4 games: 1:2 (r001-g002)";
        QTest::newRow("a game twice")
            << "copy r001-g002" << QStringList() << 2 << "game 1:2 is in two fragments";
        QTest::newRow("another set-up")
            << "change r002-g001" << QStringList() << 2 << "was played with another set-up than";
        QTest::newRow("a fragment cut short")
            << "cut r002-g002" << QStringList() << 2 << "r002-g002 is not a whole fragment";
        // results.txt is checked against the summaries in debug.txt, so a change to one of them
        // alone is noticed.
        QTest::newRow("a result forged") << "forge r002-g001" << QStringList() << 2
                                         << "r002-g001 is not a whole fragment: line 1 of results.txt is not "
                                            "what the summary on line 1 of "
                                            "debug.txt gives";
        // Both files come from the same other game and so agree with each other; only the
        // comparison with fragment.ini shows that they do not belong here.
        QTest::newRow("another game's records") << "swap r002-g001" << QStringList() << 2
                                                << "r002-g001 is not a whole fragment: results.txt holds "
                                                   "Round 1 Game 1 Try 1, which fragment.ini "
                                                   "does not name as the game's finished try";
        QTest::newRow("partial") << "remove r001-g002" << QStringList{"--partial"} << 0
                                 << "no fragment for 1 of the 4 games: 1:2 (r001-g002); merged without them";
    }

    // Starts from four whole fragments, spoils one as the row says, merges, and checks the status,
    // the message and what is left on disk.
    void merge_takes_only_one_whole_tournament()
    {
        QFETCH(QString, spoil);
        QFETCH(QStringList, extraOptions);
        QFETCH(int, exitStatus);
        QFETCH(QString, message);
        writeSettings({"Alpha"});
        playEveryGame(writePlan(QString()));
        // Takes all that follows the first space: "cut r002-g002" gives r002-g002.
        const QString name = spoil.section(QLatin1Char(' '), 1);
        const QString spoiled = fragment(name);
        // Made for every row, since the merge always names it as a second source. It stays empty
        // except in the "copy" row, which puts a second fragment of game 1:2 there.
        const QString other = m_fixture->path(QStringLiteral("other"));
        QDir().mkpath(other);
        // "hide" gives the folder the same form of name a job uses while it plays, .r001-g002. and
        // an ending. "cut" keeps the first 20 bytes of fragment.ini. "swap" has to remove each
        // file first, because QFile::copy does not overwrite.
        if (spoil.startsWith(QStringLiteral("remove")))
            QVERIFY(QDir(spoiled).removeRecursively());
        else if (spoil.startsWith(QStringLiteral("hide")))
            QVERIFY(QDir().rename(spoiled, fragment(QStringLiteral(".") + name + QStringLiteral(".node.1"))));
        else if (spoil.startsWith(QStringLiteral("copy")))
            for (const char *file : {"/fragment.ini", "/tournament.ini", "/results.txt", "/debug.txt"})
                QVERIFY(QFile::copy(spoiled + QLatin1String(file), other + QLatin1String(file)));
        else if (spoil.startsWith(QStringLiteral("change")))
            QVERIFY(replaceInFile(spoiled + QStringLiteral("/tournament.ini"), "lGSTO=10", "lGSTO=11"));
        else if (spoil.startsWith(QStringLiteral("cut")))
            QVERIFY(QFile::resize(spoiled + QStringLiteral("/fragment.ini"), 20));
        else if (spoil.startsWith(QStringLiteral("forge")))
            QVERIFY(replaceInFile(spoiled + QStringLiteral("/results.txt"), "Alpha", "Alpho"));
        else if (spoil.startsWith(QStringLiteral("swap")))
            for (const char *file : {"/results.txt", "/debug.txt"})
                QVERIFY(QFile::remove(spoiled + QLatin1String(file)) &&
                        QFile::copy(fragment(QStringLiteral("r001-g001")) + QLatin1String(file),
                                    spoiled + QLatin1String(file)));

        const QString merged = m_fixture->path(QStringLiteral("Merged"));
        QCOMPARE(run(QStringList{"--merge", fragments(), other, "--into", merged} + extraOptions),
                 exitStatus);
        // Looked for in the partial row too: the merge succeeds there but still reports the gap on
        // standard error.
        QVERIFY2(text(m_errors).contains(message), m_errors.constData());
        // The target folder appears only when the merge succeeds.
        QCOMPARE(QFileInfo::exists(merged), exitStatus == 0);
        // No half-made folder is left beside the one asked for.
        QCOMPARE(QDir(m_fixture->path(QString())).entryList({".Merged*"}, QDir::Dirs | QDir::Hidden),
                 QStringList());
        if (exitStatus != 0)
            return;
        QStringList games;
        // The first two fields are the round and the game, so each line shrinks to a text such as
        // 2,1. A game has several lines, hence the removal of duplicates, which keeps the first of
        // each and so the order of the file.
        for (const QString &line : recordLines(merged + QStringLiteral("/results.txt")))
            games << line.section(QLatin1Char(','), 0, 1);
        games.removeDuplicates();
        QCOMPARE(games, QStringList({"1,1", "2,1", "2,2"}));
        QSettings ini(merged + QStringLiteral("/tournament.ini"), QSettings::IniFormat);
        // Progress stands at round 1 game 1, the last game before the gap, although 2:1 and 2:2
        // were merged as well.
        QCOMPARE(ini.value(QStringLiteral("progress/iRound")).toString(), QStringLiteral("1"));
        QCOMPARE(ini.value(QStringLiteral("progress/iGame")).toString(), QStringLiteral("1"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed; the processes and waits need
// only its event loop.
QTEST_GUILESS_MAIN(TestCliCluster)
#include "tst_cli_cluster.moc"
