// What rokal-cli shows on the terminal, and the signals it hears.
#include "cli/gameprogress.h"
#include "cli/linefollower.h"
#include "cli/signalwatch.h"
#include "cli/standingstable.h"
#include "runner/records/statsfile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestCliTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void each_game_line_carries_its_place_in_the_tournament()
    {
        GameProgress progress({2, 3});
        const QStringList lines = {"D T - Starting Round 1 of 2",
                                   "D T - Starting Round 1 Game 1 of 2 Try 1",
                                   "D T - Spring 1901",
                                   "D T - Ending Round 1 Game 1 of 2 Try 1",
                                   "D T - Ending Round 1 of 2",
                                   "D T - Starting Round 2 Game 2 of 3 Try 1",
                                   "D T - Game Timed Out",
                                   "D T - Starting Round 2 Game 2 of 3 Try 2",
                                   "D T - Fall 1901"};
        QStringList decorated;
        for (const QString &line : lines)
            decorated << progress.decorate(line);
        QCOMPARE(decorated,
                 QStringList({"D T - Starting Round 1 of 2", "[1/5] D T - Starting Round 1 Game 1 of 2 Try 1",
                              "[1/5] D T - Spring 1901", "[1/5] D T - Ending Round 1 Game 1 of 2 Try 1",
                              "D T - Ending Round 1 of 2", "[4/5] D T - Starting Round 2 Game 2 of 3 Try 1",
                              "[4/5] D T - Game Timed Out", "[4/5] D T - Starting Round 2 Game 2 of 3 Try 2",
                              "[4/5] D T - Fall 1901"}));
    }

    void the_follower_hands_over_whole_lines_once()
    {
        QTemporaryDir dir;
        LineFollower follower(dir.filePath(QStringLiteral("log.txt")));
        QVERIFY(follower.newLines().isEmpty());
        QFile file(dir.filePath(QStringLiteral("log.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        file.write("one\r\n\r\ntw");
        QCOMPARE(follower.newLines(), QStringList({"one", ""}));
        QVERIFY(follower.newLines().isEmpty());
        file.write("o\r\nthree\n");
        QCOMPARE(follower.newLines(), QStringList({"two", "three"}));
    }

    void standings_are_aligned_with_numbers_to_the_right()
    {
        const QList<QStringList> rows = csvRows(
            QStringLiteral("Rank,Name,Version,Score\r\n1,\"Bot, \"\"A\"\"\",1.0,1.500\r\n2,B,10,0.333\r\n"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).at(1), QStringLiteral("Bot, \"A\""));
        QCOMPARE(alignedTable(rows), QStringLiteral("Rank  Name      Version  Score\n"
                                                    "   1  Bot, \"A\"      1.0  1.500\n"
                                                    "   2  B              10  0.333\n"));
        QTemporaryDir dir;
        QVERIFY(standingsTable(dir.path()).isEmpty());
        QVERIFY(standingsTable(QString()).isEmpty());
    }

    void intervals_are_the_figures_per_game_of_stats_csv()
    {
        QTemporaryDir dir;
        QVERIFY(intervalsTable(dir.path()).isEmpty());
        GameSummary game;
        for (int power = 1; power <= 7; ++power)
            game.powers.append(
                PowerResult{power, power <= 4 ? "Al, \"1\"" : "Bo", "1.0", power == 1 ? 10 : 8, {}});
        Statistics statistics;
        statistics.addGame(game);
        statistics.addGame(game);
        QFile file(dir.filePath(QStringLiteral("stats.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(statisticsText(statistics.table(kRecordedScoring)));
        file.close();
        QCOMPARE(
            intervalsTable(dir.path()),
            QStringLiteral("Rank  Name     Version  Games  Solo %  Leader %  Survivor %  Mean Draw-Size  "
                           "Draw-Size Low 95%  Draw-Size High 95%\n"
                           "   1  Al, \"1\"      1.0      8     0.0      25.0       100.0           0.143  "
                           "            0.143               0.143\n"
                           "   1  Bo           1.0      6     0.0       0.0       100.0           0.143  "
                           "            0.143               0.143\n"
                           "All                        14     0.0      14.3       100.0           0.143\n"));
    }

    void signals_arrive_as_events()
    {
        SignalWatch watch;
        QString error;
        QVERIFY2(watch.install(&error), qPrintable(error));
        QSignalSpy interrupted(&watch, &SignalWatch::interrupted);
        QSignalSpy terminated(&watch, &SignalWatch::terminated);
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::raise(SIGTERM);
        QTRY_COMPARE(interrupted.size(), 2);
        QTRY_COMPARE(terminated.size(), 1);
        // One watch per process: a second would steal the first one's signals.
        SignalWatch second;
        QVERIFY(!second.install(&error));
    }
};

QTEST_GUILESS_MAIN(TestCliTerminal)
#include "tst_cli_terminal.moc"
