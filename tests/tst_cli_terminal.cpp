// What rokal-cli shows on the terminal, and the signals it hears.
#include "cli/gametag.h"
#include "cli/signalwatch.h"
#include "cli/standingstable.h"
#include "runner/records/statsfile.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestCliTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The test below plays 2 games in round 1 and 3 in round 2, so the total is 5, and a game's
    // place counts the rounds before it: round 2 game 2 is 2 + 2, the fourth of five.
    void each_game_carries_its_place_in_the_tournament_data()
    {
        QTest::addColumn<int>("round");
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("tag");
        QTest::newRow("first game") << 1 << 1 << "[1/5] ";
        QTest::newRow("last of round 1") << 1 << 2 << "[2/5] ";
        QTest::newRow("round 2 counts round 1's games") << 2 << 2 << "[4/5] ";
        QTest::newRow("last game") << 2 << 3 << "[5/5] ";
    }
    void each_game_carries_its_place_in_the_tournament()
    {
        QFETCH(int, round);
        QFETCH(int, game);
        QFETCH(QString, tag);
        GamesPerRound games = Setup::filledGames();
        games[0] = 2;
        games[1] = 3;
        // Rounds past the tournament's count for nothing.
        games[2] = 9;
        QCOMPARE(placeTag(games, 2, GameId{static_cast<qint16>(round), static_cast<qint16>(game), 0, 1, 0}),
                 tag);
    }

    void standings_are_aligned_with_numbers_to_the_right()
    {
        // The quoted field holds a comma and doubled quotes and must stay one cell. The last line
        // ends in CRLF too, which must not add a fourth, empty row.
        const QList<QStringList> rows = csvRows(
            QStringLiteral("Rank,Name,Version,Score\r\n1,\"Bot, \"\"A\"\"\",1.0,1.500\r\n2,B,10,0.333\r\n"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).at(1), QStringLiteral("Bot, \"A\""));
        // The widest cell sets a column's width, here the 8 characters of the first bot's name.
        // Only the names are set to the left.
        QCOMPARE(alignedTable(rows), QStringLiteral("Rank  Name      Version  Score\n"
                                                    "   1  Bot, \"A\"      1.0  1.500\n"
                                                    "   2  B              10  0.333\n"));
    }

    void intervals_are_the_figures_per_game_as_stats_csv_has_them()
    {
        QVERIFY(intervalsTable(Statistics().table(kRecordedScoring)).isEmpty());
        GameSummary game;
        // Powers 1 to 4 go to Al and 5 to 7 to Bo, so two games give them 8 and 6. Power 1 has the
        // highest figure both times: 2 of Al's 8 make 25.0, and 2 of all 14 make 14.3. Seven share
        // each draw, 1/7 = 0.143, and as the games are equal the interval has no width.
        for (int power = 1; power <= 7; ++power)
            game.powers.append(
                PowerResult{power, power <= 4 ? "Al, \"1\"" : "Bo", "1.0", power == 1 ? 10 : 8, {}});
        Statistics statistics;
        statistics.addGame(game);
        statistics.addGame(game);
        QCOMPARE(
            intervalsTable(statistics.table(kRecordedScoring)),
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
        // The watch must be in place before the first raise, since SIGINT ends a process by
        // default.
        QVERIFY2(watch.install(&error), qPrintable(error));
        QSignalSpy interrupted(&watch, &SignalWatch::interrupted);
        QSignalSpy terminated(&watch, &SignalWatch::terminated);
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::raise(SIGTERM);
        // QTRY_COMPARE runs the event loop while it waits, so signals passed on as events can
        // arrive. Two SIGINTs must count as two and not be merged.
        QTRY_COMPARE(interrupted.size(), 2);
        QTRY_COMPARE(terminated.size(), 1);
        // One watch per process: a second would steal the first one's signals.
        SignalWatch second;
        QVERIFY(!second.install(&error));
    }
};

QTEST_GUILESS_MAIN(TestCliTerminal)
#include "tst_cli_terminal.moc"
