// tournament.ini, and what it lets a folder's interrupted tournament resume from.
#include "runner/records/resumecheck.h"
#include "runner/records/tournamentini.h"
#include "support/finishedgame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two rounds of 2 and 3 games, two bots, centres logged.
TournamentIni sampleIni(qint16 round, qint16 game)
{
    // The values are picked to be hard to write and read back: quotes, backslashes, a line break,
    // "=" and ";" inside values, and a time out with a fraction. The arguments set the last
    // finished game; 0, 0 means none yet.
    TournamentIni ini;
    ini.general.sName = QStringLiteral("Winter Cup");
    ini.general.sIP = QStringLiteral("127.0.0.1");
    ini.general.sPort = QStringLiteral("16714");
    ini.general.iRounds = 2;
    ini.general.bLogCenters = true;
    ini.setup.sServerComm = QStringLiteral("server --port 16714 --note \"a\\\\b\"");
    ini.setup.sServerDir = QStringLiteral("/srv/diplomacy");
    ini.setup.lGSTO = 30;
    ini.setup.lTurnTO = 7.5;
    ini.setup.lEOGTO = 2;
    // Counted from zero: round 1 has its number of games at index 0, round 2 at index 1, giving
    // five games in all.
    ini.setup.lNumGames[0] = 2;
    ini.setup.lNumGames[1] = 3;
    for (const int ordinal : {1, 2}) {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QString::number(ordinal));
        bot->setOrdinal(static_cast<qint16>(ordinal));
        bot->setName(QStringLiteral("Bot=%1;").arg(ordinal));
        // Holds a real line break, which has to be escaped in the file, since there each key takes
        // one line.
        bot->setComm(QStringLiteral("bot --port 16714 --line 'one\ntwo'"));
        bot->setDir(QStringLiteral("C:\\bots\\%1").arg(ordinal));
        bot->setMin(1, ordinal);
        bot->setMax(1, 7);
        ini.setup.objBots.Add(bot, bot->ID());
    }
    ini.iRound = round;
    ini.iGame = game;
    // The largest value of 32 bits without a sign; a reader going through a signed 32-bit number
    // would lose it.
    ini.seed = 4294967295U;
    ini.draws = 7;
    return ini;
}

QString describe(const TournamentIni &ini)
{
    // Joins the fields into one string, so a single comparison covers them and a mismatch shows
    // both sides in full. The third round's number of games is included although sampleIni sets
    // only two, to show that an unused round comes back unchanged. The list endedAfter is not part
    // of it.
    QStringList parts = {ini.general.sName,
                         ini.general.sIP,
                         ini.general.sPort,
                         QString::number(ini.general.iRounds),
                         QString::number(ini.general.bLogCenters),
                         QString::number(ini.general.bLogMoves),
                         ini.setup.sServerComm,
                         ini.setup.sServerDir,
                         QString::number(ini.setup.lGSTO),
                         QString::number(ini.setup.lTurnTO),
                         QString::number(ini.setup.lEOGTO),
                         QString::number(ini.setup.lNumGames[0]),
                         QString::number(ini.setup.lNumGames[1]),
                         QString::number(ini.setup.lNumGames[2]),
                         QStringLiteral("%1,%2").arg(ini.iRound).arg(ini.iGame),
                         ini.seed ? QString::number(*ini.seed) : QStringLiteral("no seed"),
                         QString::number(ini.draws)};
    for (const auto &bot : ini.setup.objBots)
        parts << QStringLiteral("%1|%2|%3|%4|%5|%6-%7")
                     .arg(bot->ID())
                     .arg(bot->Ordinal())
                     .arg(bot->Name(), bot->Comm(), bot->Dir())
                     .arg(*bot->Min(1))
                     .arg(*bot->Max(1));
    return parts.join(QStringLiteral(" / "));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opened without text mode, so "\r\n" and missing line ends reach the disk exactly as given. A
    // failure ends the whole run, since no result after it would mean anything.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

QByteArray resultsOf(int round, int game, int attempt)
{
    return finishedGame(round, game, attempt).results;
}

// The same summary is used for every game, so in these tests debug.txt tells how many games were
// recorded but not which; that has to come from results.txt.
const QByteArray kDebugLine = finishedGame(1, 1, 1).debug;

} // namespace

// Most tests build a folder with makeFolder, spoil or extend it with append, and compare what
// checkTournamentFolder says of it. The rest write and read tournament.ini directly. The helpers
// work on m_folder, which init sets before each test and each data row.
class TestTournamentIni : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set anew by init; the helpers must not be used before it.
    QString m_folder;

    // A folder as a tournament leaves it after the games up to round, game, each played once,
    // with log lines for them and whatever extra log lines a row adds.
    void makeFolder(qint16 round, qint16 game, const QByteArray &extraLog)
    {
        // Writes the five files so that they agree: one log line, one block of results and one
        // debug line for each game. For round 2, game 1 that is three games, 21 results lines and
        // three debug lines. For round 0 the loops do not run, so results.txt and debug.txt are
        // empty but exist.
        QString error;
        QVERIFY2(sampleIni(round, game).write(m_folder, &error), qPrintable(error));
        QByteArray log = "24/12/2026 17:00:00 UTC - Tournament Starting\r\n\r\n";
        QByteArray results;
        QByteArray debug;
        for (int r = 1; r <= round; ++r) {
            log += "24/12/2026 17:00:00 UTC - Starting Round " + QByteArray::number(r) + " of 2\r\n";
            // Rounds before the last are filled with all their games; the last one stops at game.
            for (int g = 1; g <= (r < round ? sampleIni(0, 0).setup.lNumGames[r - 1] : game); ++g) {
                log += "24/12/2026 17:00:00 UTC - Starting Round " + QByteArray::number(r) + " Game " +
                       QByteArray::number(g) + " of 2 Try 1\r\n";
                results += resultsOf(r, g, 1);
                debug += kDebugLine;
            }
        }
        // The extra lines come last, as if logged after the last finished game.
        writeFile(m_folder + "/log.txt", log + extraLog);
        writeFile(m_folder + "/results.txt", results);
        writeFile(m_folder + "/debug.txt", debug);
        writeFile(m_folder + "/centers.txt", "1,1,1,1900,1,7\r\n");
    }

    // Adds the bytes as they are, with no line end of its own, so a row can leave a file ending in
    // the middle of a line.
    void append(const char *name, const QByteArray &bytes)
    {
        QFile file(m_folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::Append));
        file.write(bytes);
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row. Function name and row tag
    // together make the folder, so each row starts with an empty one; a test without rows has no
    // tag and uses its name alone.
    void init()
    {
        m_folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                                  QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void written_file_reads_back_the_same_setup_and_progress()
    {
        const TournamentIni ini = sampleIni(2, 1);
        QString error;
        QVERIFY2(ini.write(m_folder, &error), qPrintable(error));
        // Rewritten after the next game: the file is replaced whole, with nothing left beside it.
        TournamentIni later = ini;
        // Now four games are finished: the two of round 1 and two of round 2.
        later.iGame = 2;
        QVERIFY2(later.write(m_folder, &error), qPrintable(error));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList({"tournament.ini"}));

        const std::optional<TournamentIni> read = TournamentIni::read(m_folder, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(describe(*read), describe(later));
        QCOMPARE(read->totalGames(), 5);
        QCOMPARE(read->seed, std::optional<quint32>(4294967295U));

        // Without a seed the file names none.
        later.seed.reset();
        later.draws = 0;
        QVERIFY2(later.write(m_folder, &error), qPrintable(error));
        const std::optional<TournamentIni> unseeded = TournamentIni::read(m_folder, &error);
        QVERIFY2(unseeded, qPrintable(error));
        QCOMPARE(describe(*unseeded), describe(later));
        // Taken from the copy read before the seed was dropped: 2 games of round 1 and 2 of round
        // 2.
        QCOMPARE(read->gamesFinished(), 4);
    }

    void file_not_as_written_is_refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // A null array means that no file is written, while the empty array in the next row makes
        // a file of 0 bytes. The two give different reasons.
        QTest::newRow("no file") << QByteArray() << "tournament.ini cannot be read";
        QTest::newRow("empty") << QByteArray("") << "a part is missing";
        // Other sections are missing here too, but the cut line is the reason to be named.
        QTest::newRow("cut short") << QByteArray("[progress]\r\niRound=1") << "its last line is cut short";
        QTest::newRow("not a key") << QByteArray("[server]\r\nsComm\r\n")
                                   << "line 2 is not a section or a key";
        // Lines count from 1 in the messages. The rows give just the start of the reason, as the
        // test looks for it inside the message.
        QTest::newRow("key before any section") << QByteArray("sComm=x\r\n") << "line 1 is not";
        // The file holds a backslash and a "t", not a tab. An escape the reader does not know is
        // refused rather than kept as plain text.
        QTest::newRow("unknown escape") << QByteArray("[server]\r\nsComm=a\\tb\r\n") << "line 2 is not";
        QTest::newRow("no progress") << QByteArray("[server]\r\nsComm=x\r\n[config]\r\niNumBots=1\r\n"
                                                   "[setup]\r\niRounds=1\r\n")
                                     << "a part is missing";
        // Names no number of games for its one round, and game 2 is then already too many.
        QTest::newRow("game beyond the round")
            << QByteArray("[server]\r\nsComm=x\r\n[config]\r\niNumBots=1\r\n[setup]\r\niRounds=1\r\n"
                          "[bot1]\r\nsBotName=A\r\n[progress]\r\niRound=1\r\niGame=2\r\n")
            << "names a game the tournament does not have";
        // The two literals join to lSeed=-1. Progress 0, 0 is valid, which leaves the seed as the
        // only fault.
        QTest::newRow("seed not a number")
            << QByteArray("[server]\r\nsComm=x\r\n[config]\r\niNumBots=1\r\n[setup]\r\niRounds=1\r\n"
                          "[bot1]\r\nsBotName=A\r\n[progress]\r\niRound=0\r\niGame=0\r\n[lineups]\r\nlSeed=-"
                          "1\r\nlDraws=0\r\n")
            << "holds a seed that is not a number";
        // Game 0 goes with round 0 alone; once a round is named, at least one of its games must
        // have finished.
        QTest::newRow("round without a game")
            << QByteArray("[server]\r\nsComm=x\r\n[config]\r\niNumBots=1\r\n[setup]\r\niRounds=1\r\n"
                          "[bot1]\r\nsBotName=A\r\n[progress]\r\niRound=1\r\niGame=0\r\n")
            << "names a game the tournament does not have";
    }

    void file_not_as_written_is_refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Tests for null and not for empty, or the row with an empty file would write none.
        if (!bytes.isNull())
            writeFile(m_folder + "/tournament.ini", bytes);
        QString error;
        QVERIFY(!TournamentIni::read(m_folder, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Each row names the last finished game in tournament.ini, then what log.txt and one other
    // file hold beyond it. The expected text is either the point to resume from, with its two
    // flags as 0 or 1, or the problem followed by the cut files in brackets.
    void folder_check_finds_the_next_game_or_the_fault_data()
    {
        QTest::addColumn<qint16>("round");
        QTest::addColumn<qint16>("game");
        QTest::addColumn<QByteArray>("extraLog");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("appended");
        // A game's summary in debug.txt as well, as it is written before its results.
        QTest::addColumn<bool>("recordedToo");
        QTest::addColumn<QString>("expected");
        // Two tries of game 2 were started and neither was recorded, so the next one is try 3 and
        // no number is used twice.
        const QByteArray interrupted = "24/12/2026 17:00:00 UTC - Starting Round 1 Game 2 of 2 Try 1\r\n"
                                       "24/12/2026 17:00:00 UTC - Game Timed Out\r\n"
                                       "24/12/2026 17:00:00 UTC - Starting Round 1 Game 2 of 2 Try 2\r\n";
        // The log has no line for round 1 yet, so it is not started; with no round before it, the
        // previous one counts as ended.
        QTest::newRow("before the first game")
            << qint16(0) << qint16(0) << QByteArray() << QString() << QByteArray() << false
            << "Round 1, Game 1 of 2: 0 of 5 games played; try 1; started 0, previous ended 1";
        QTest::newRow("in its second game on the second try")
            << qint16(1) << qint16(1) << interrupted << QString() << QByteArray() << false
            << "Round 1, Game 2 of 2: 1 of 5 games played; try 3; started 1, previous ended 1";
        // Game 2 was the last of round 1, so play goes on with round 2, game 1. Nothing in the log
        // says that round 1 ended, hence the 0.
        QTest::newRow("round over, the next not begun")
            << qint16(1) << qint16(2) << QByteArray() << QString() << QByteArray() << false
            << "Round 2, Game 1 of 3: 2 of 5 games played; try 1; started 0, previous ended 0";
        // The file still says round 2, game 1, but game 2 has both its summary and its results. It
        // counts as played: 4 of 5, with game 3 next.
        QTest::newRow("game recorded, tournament.ini not yet rewritten")
            << qint16(2) << qint16(1) << QByteArray() << "results.txt" << resultsOf(2, 2, 1) << true
            << "Round 2, Game 3 of 3: 4 of 5 games played; try 1; started 1, previous ended 0";
        QTest::newRow("results.txt ends mid-line")
            << qint16(1) << qint16(1) << QByteArray() << "results.txt" << QByteArray("1,2,1,19") << false
            << "The last line of results.txt is cut short [results.txt]";
        // Both files are named at once, so all the cut lines can be dropped before the folder is
        // checked again.
        QTest::newRow("two files cut short")
            << qint16(1) << qint16(1) << QByteArray("24/12/2026 17:0") << "centers.txt" << QByteArray("1,2")
            << false << "The last line of log.txt, centers.txt is cut short [log.txt centers.txt]";
        QTest::newRow("a game's results beyond tournament.ini")
            << qint16(1) << qint16(1) << QByteArray() << "results.txt" << resultsOf(1, 2, 1) << false
            << "line 8 of results.txt belongs to no summary in debug.txt []";
        QTest::newRow("more games in debug.txt than tournament.ini names")
            << qint16(2) << qint16(1) << QByteArray() << "debug.txt" << kDebugLine + kDebugLine << false
            << "results.txt lacks the results of the summary on line 4 of debug.txt []";
        QTest::newRow("every game played")
            << qint16(2) << qint16(3) << QByteArray() << QString() << QByteArray() << false
            << "Every game of this tournament has been played []";
    }

    void folder_check_finds_the_next_game_or_the_fault()
    {
        QFETCH(qint16, round);
        QFETCH(qint16, game);
        QFETCH(QByteArray, extraLog);
        QFETCH(QString, file);
        QFETCH(QByteArray, appended);
        QFETCH(bool, recordedToo);
        QFETCH(QString, expected);
        makeFolder(round, game, extraLog);
        if (!file.isEmpty())
            append(qPrintable(file), appended);
        if (recordedToo)
            append("debug.txt", kDebugLine);
        const FolderCheck check = checkTournamentFolder(m_folder);
        // A point to resume from and a problem exclude each other here; the brackets stay empty
        // when the fault is not a cut line.
        const QString found =
            check.point ? QStringLiteral("%1; try %2; started %3, previous ended %4")
                              .arg(check.point->description())
                              .arg(check.point->iTry)
                              .arg(check.point->roundStarted)
                              .arg(check.point->previousRoundEnded)
                        : QStringLiteral("%1 [%2]").arg(check.problem, check.cutFiles.join(QLatin1Char(' ')));
        QCOMPARE(found, expected);
    }

    // The next game is the first unfinished one, and endedAfter lists those finished beyond it in
    // the same round. With {3} after round 1, 2 + 1 = 3 games are played and game 1 is next. Its
    // try 1 is in the log, so it gets try 2; "others" gives the last try of the other games.
    void games_finished_out_of_order_are_not_played_again_data()
    {
        QTest::addColumn<QList<qint16>>("endedAfter");
        QTest::addColumn<QList<qint16>>("recorded");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("tagged");
        // Round 1 is over; of round 2's three games the third finished while the first still ran.
        QTest::newRow("named in tournament.ini")
            << QList<qint16>{3} << QList<qint16>{3}
            << "Round 2, Game 1 of 3: 3 of 5 games played; try 2; others 2:1 3:1" << false;
        // log.txt names each game on its lines, as several games at once write them.
        QTest::newRow("tagged lines")
            << QList<qint16>{3} << QList<qint16>{3}
            << "Round 2, Game 1 of 3: 3 of 5 games played; try 2; others 2:1 3:1" << true;
        // A game recorded but not yet in tournament.ini: one debug line more than the file names.
        QTest::newRow("recorded before tournament.ini was rewritten")
            << QList<qint16>{} << QList<qint16>{3}
            << "Round 2, Game 1 of 3: 3 of 5 games played; try 2; others 2:1 3:1" << false;
        // tournament.ini names three finished games, the records hold four. The results of game 1
        // fill the gap before game 2, so play moves on to game 3.
        QTest::newRow("the next game recorded last closes the gap")
            << QList<qint16>{2} << QList<qint16>{2, 1}
            << "Round 2, Game 3 of 3: 4 of 5 games played; try 2; others 1:1 2:1" << false;
        // Game 1 is itself the next game, so it cannot also be listed as finished after it.
        QTest::newRow("a game before the next one")
            << QList<qint16>{1} << QList<qint16>{}
            << "tournament.ini names a game the tournament does not have" << false;
        QTest::newRow("a game past the round")
            << QList<qint16>{4} << QList<qint16>{}
            << "tournament.ini names a game the tournament does not have" << false;
    }

    void games_finished_out_of_order_are_not_played_again()
    {
        QFETCH(QList<qint16>, endedAfter);
        QFETCH(QList<qint16>, recorded);
        QFETCH(QString, expected);
        QFETCH(bool, tagged);
        // All three games of round 2 were started once, whichever of them finished.
        QByteArray log = "24/12/2026 17:00:00 UTC - Starting Round 2 of 2\r\n";
        for (const char *game : {"1", "2", "3"})
            log += QByteArray("24/12/2026 17:00:00 UTC - ") +
                   (tagged ? QByteArray("[2:") + game + "] " : "") + "Starting Round 2 Game " + game +
                   " of 3 Try 1\r\n";
        makeFolder(1, 2, log);
        // makeFolder has written tournament.ini without the list, so it is replaced here, after
        // that call.
        TournamentIni ini = sampleIni(1, 2);
        ini.endedAfter = endedAfter;
        QString error;
        QVERIFY2(ini.write(m_folder, &error), qPrintable(error));
        // The records go in by order of finishing, so for {2, 1} the results of game 2 stand
        // before those of game 1.
        for (const qint16 game : recorded) {
            append("results.txt", resultsOf(2, game, 1));
            append("debug.txt", kDebugLine);
        }
        const FolderCheck check = checkTournamentFolder(m_folder);
        QString found = check.problem;
        if (check.point) {
            QStringList tries;
            for (auto it = check.point->lastTries.begin(); it != check.point->lastTries.end(); ++it)
                if (it.key() != check.point->iGame)
                    tries << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
            found = QStringLiteral("%1; try %2; others %3")
                        .arg(check.point->description())
                        .arg(check.point->iTry)
                        .arg(tries.join(QLatin1Char(' ')));
        }
        QCOMPARE(found, expected);
    }

    // Each of the four is required, even centers.txt, so none is taken as empty when it is absent.
    void missing_record_file_is_named_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"log.txt", "results.txt", "debug.txt", "centers.txt"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void missing_record_file_is_named()
    {
        QFETCH(QString, name);
        makeFolder(1, 1, QByteArray());
        QVERIFY(QFile::remove(m_folder + QLatin1Char('/') + name));
        const FolderCheck check = checkTournamentFolder(m_folder);
        QVERIFY(!check.point);
        QCOMPARE(check.problem, name + QStringLiteral(" is missing"));
    }

    void dropping_a_cut_line_keeps_every_whole_line()
    {
        makeFolder(1, 1, QByteArray());
        append("results.txt", "1,2,1,19");
        // The same bytes makeFolder wrote for the one finished game, before the cut line was
        // added.
        const QByteArray before = resultsOf(1, 1, 1);
        QString error;
        QVERIFY2(dropCutLine(m_folder + "/results.txt", &error), qPrintable(error));
        QFile results(m_folder + "/results.txt");
        QVERIFY(results.open(QIODevice::ReadOnly));
        QCOMPARE(results.readAll(), before);
        // With the cut line gone the folder can be resumed again.
        QVERIFY(checkTournamentFolder(m_folder).point);
        // A file with no whole line at all is emptied; one that ends whole stays as it is.
        writeFile(m_folder + "/centers.txt", "1,1");
        QVERIFY(dropCutLine(m_folder + "/centers.txt", &error));
        QCOMPARE(QFileInfo(m_folder + "/centers.txt").size(), 0);
        QVERIFY(dropCutLine(m_folder + "/results.txt", &error));
        QCOMPARE(QFileInfo(m_folder + "/results.txt").size(), before.size());
    }
};

QTEST_MAIN(TestTournamentIni)
#include "tst_tournament_ini.moc"
