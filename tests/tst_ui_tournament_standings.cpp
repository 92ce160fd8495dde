// The standings, the live game and the progress of a whole tournament against the practice
// server and bots, real processes over TCP.
#include "runner/game/livegame.h"
#include "runner/records/resultsreader.h"
#include "runner/records/standingsfile.h"
#include "runner/records/statsfile.h"
#include "support/tournamentfixture.h"
#include "ui/centreschart.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The centres per power of the last ownership report in centers.txt: the lines of its round,
// game, try and year (the server sends one report a year).
QStringList lastReportCounts(const QStringList &centres)
{
    // Needs at least one line, since last() has nothing to return for an empty list.
    const QStringList last = centres.last().split(QLatin1Char(','));
    QList<CentreOwnership> report;
    for (const QString &line : centres) {
        const QStringList fields = line.split(QLatin1Char(','));
        // Compared together, the four fields keep rounds, games and tries apart: for a last line
        // beginning "2,1,1,1903" the 1903 lines of round 1 stay out.
        if (fields.mid(0, 4) == last.mid(0, 4))
            report.append({fields.at(4).toInt(), fields.at(5).toInt()});
    }
    QStringList counts;
    for (const int count : centresPerPower(report))
        counts.append(QString::number(count));
    return counts;
}

} // namespace

class TestTournamentStandings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TournamentFixture> m_fixture;

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TournamentFixture>();
        m_fixture->setup().lGSTO = 10;
        m_fixture->setup().lTurnTO = 10;
        m_fixture->setup().lEOGTO = 5;
    }
    void cleanup()
    {
        m_fixture->closeAndVerifyNothingSurvives();
        m_fixture.reset();
    }

    void standings_agree_with_the_results_and_the_game_with_its_reports()
    {
        // Three years played plus the opening position give the four entries, 1900 to 1903, that
        // the chart's history is checked for below.
        m_fixture->setup().sServerComm = m_fixture->serverCommand(QStringLiteral("--years 3"));
        // The two odd names carry a comma and a double quote, which the written files have to
        // quote; the single quotes only hold each name together on the command line.
        m_fixture->useBots({{"Alpha", m_fixture->botCommand("Alpha", "1.0")},
                            {"Smith", m_fixture->botCommand("'Smith, J'", "2b")},
                            {"Quote", m_fixture->botCommand("'Q\"uote'", "3")}});
        // In round 1 Smith gets 3 seats, Quote 1 and Alpha the other 3, so all three entrants have
        // results. Round 2 has no limits and seats Alpha seven times, as the line-up label shows.
        m_fixture->setLimits(1, "2", 3, 3);
        m_fixture->setLimits(1, "3", 1, 1);
        m_fixture->controls().child<QCheckBox>("chkCenters")->setChecked(true);
        m_fixture->setup().lNumGames = Setup::filledGames();
        // Two games in round 1 and one in round 2 make the three that the progress bar counts.
        m_fixture->setup().lNumGames[0] = 2;
        QProgressBar *bar = m_fixture->controls().child<QProgressBar>("prgGames");
        QList<int> steps;
        // Declared after steps and so destroyed before it: the lambda holds a reference to steps
        // and must not be called once the list is gone, even when a check fails and the test
        // returns early.
        const QObject listening; // ends the connection with the test
        QObject::connect(bar, &QProgressBar::valueChanged, &listening,
                         [&steps](int value) { steps.append(value); });
        m_fixture->run(QStringLiteral("Standings"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->tournament().running(), 60000);
        QCOMPARE(bar->text(), QStringLiteral("3 of 3 games"));
        // One step per finished game, with no value skipped, repeated or taken back. The
        // connection is made before run so that the first step is not missed.
        QCOMPARE(steps, (QList<int>{1, 2, 3}));
        QCOMPARE(m_fixture->controls().child<QLabel>("lblRemaining")->text(),
                 QStringLiteral("Time left: about 0:00"));
        QVERIFY(m_fixture->controls().child<QPushButton>("cmdOpenFolder")->isEnabled());

        QFile results(m_fixture->folder() + QStringLiteral("/results.txt"));
        QVERIFY(results.open(QIODevice::ReadOnly));
        const QList<GameSummary> games = summariesFromResults(results.readAll());
        QCOMPARE(games.size(), 3);
        // Standings and statistics are worked out again from the games read back from results.txt.
        // The files and tables are then held against these, which ties them to the recorded
        // results.
        Standings expected;
        Statistics statistics;
        for (const GameSummary &game : games) {
            expected.addGame(game);
            statistics.addGame(game);
        }
        QFile file(m_fixture->folder() + QStringLiteral("/standings.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written, standingsText(expected.rows()));
        // A field with a comma is put in quotes, and a quote inside a field is doubled: Q"uote is
        // written as "Q""uote".
        QVERIFY(written.contains("\"Smith, J\",2b,"));
        QVERIFY(written.contains("\"Q\"\"uote\",3,"));
        QFile statisticsFile(m_fixture->folder() + QStringLiteral("/stats.csv"));
        QVERIFY(statisticsFile.open(QIODevice::ReadOnly));
        QCOMPARE(statisticsFile.readAll(), statisticsText(statistics.table(kRecordedScoring)));

        const QTableWidget *table = m_fixture->controls().child<QTableWidget>("grdStandings");
        QCOMPARE(table->rowCount(), 3);
        QStringList names;
        for (const StandingsRow &row : expected.rows())
            names.append(QString::fromLatin1(row.name));
        QCOMPARE(columnTexts(table, 1), names);
        // The page's statistics are the file's: the same entrants, in the same order, the same means.
        const QTableWidget *figures = m_fixture->controls().child<QTableWidget>("grdStatistics");
        QStringList ranked;
        QStringList means;
        for (const EntrantStatistics &entrant : statistics.table(kRecordedScoring).entrants) {
            ranked.append(QString::fromLatin1(entrant.name));
            means.append(QString::fromLatin1(scoreText(entrant.meanScore.at(0))));
        }
        QCOMPARE(columnTexts(figures, 1), ranked);
        QCOMPARE(columnTexts(figures, 8), means);

        // The last game's page: its line-up and the centres of its last ownership report.
        const QTableWidget *powers = m_fixture->controls().child<QTableWidget>("grdPowers");
        QCOMPARE(m_fixture->controls().child<QLabel>("lblLineUp")->text(),
                 QStringLiteral("Seats 1 to 7: Alpha, Alpha, Alpha, Alpha, Alpha, Alpha, Alpha"));
        const QList<YearCentres> history = m_fixture->controls().child<CentresChart>("chart")->history();
        QCOMPARE(history.size(), 4);
        QCOMPARE(history.first().year, 1900);
        QCOMPARE(history.last().year, 1903);
        // The last report in the file belongs to round 2's only game, which is also the game the
        // page shows.
        QCOMPARE(columnTexts(powers, 2), lastReportCounts(m_fixture->records(QStringLiteral("centers.txt"))));
        QStringList charted;
        for (const int count : history.last().centres)
            charted.append(QString::number(count));
        // The table already matched the file, so this makes chart, table and centers.txt agree on
        // the final count.
        QCOMPARE(charted, columnTexts(powers, 2));
    }
};

QTEST_MAIN(TestTournamentStandings)
#include "tst_ui_tournament_standings.moc"
