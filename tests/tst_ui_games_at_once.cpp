// Several games at once against the practice server and bots, each game on its own port.
#include "model/setupsection.h"
#include "runner/tournament/tournament.h"
#include "support/practicetools.h"
#include "support/recordfiles.h"
#include "support/tournamentfixture.h"
#include "ui/roundspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <map>
#include <set>

namespace {

// "round,game,try" of a record line.
QString tryOf(const QString &line)
{
    // Fields 0 to 2 are the first three between commas, so "1,2,1,7" gives "1,2,1". The result is
    // the key under which lines are counted.
    return line.section(QLatin1Char(','), 0, 2);
}

// Each try's lines of a record file, or an explanation when one try's lines are not all together.
std::map<QString, int> wholeBlocks(const QStringList &lines, QString *fault)
{
    // A key that returns after another key's lines means two tries were written into each other.
    // Lines of 1,1,1, then 1,2,1, then 1,1,1 again report 1,1,1 as split by 1,2,1 at the third
    // line. The fault text is written only in that case, so the caller must pass an empty string.
    // An empty list gives an empty map and no fault.
    std::map<QString, int> counts;
    QString previous;
    for (const QString &line : lines) {
        const QString key = tryOf(line);
        if (key != previous && counts.count(key) > 0)
            *fault = QStringLiteral("the lines of %1 are split by those of %2").arg(key, previous);
        // Counted only after the check above; counting first would report the opening line of each
        // block as a split.
        ++counts[key];
        previous = key;
    }
    return counts;
}

// A game's log text as log.txt has it while several games run at once: with the game's tag.
QString tagged(int round, int game, const QString &text)
{
    // For round 1, game 2 this gives " - [1:2] " and then the text. The text is joined after both
    // arg calls, so a percent sign in it is never taken for a place to fill.
    return QStringLiteral(" - [%1:%2] ").arg(round).arg(game) + text;
}

// Matches a whole log line, not a part of one, and gives -1 when no line equals the text.
qsizetype indexOf(const QStringList &log, const QString &text)
{
    return log.indexOf(text);
}

} // namespace

// Each test writes its set-up into a fresh fixture, starts a tournament through the window's
// controls, and then judges it by the status bar, the log and the record files.
class TestGamesAtOnce : public QObject
{
    Q_OBJECT

    std::unique_ptr<TournamentFixture> m_fixture;

    // A reference, so what a test assigns here changes the fixture's own set-up; it must be done
    // before run().
    Setup &setup() const { return m_fixture->setup(); }

    // The practice tools told the game's port and address by Rokal.
    void usePlaceholders(const QString &pace)
    {
        // Only the pace is filled in here. {host} and {port} stay in the command as they are, to
        // be replaced for each game. This assignment replaces the whole server command, so a test
        // that adds an option must append it after this call.
        setup().sServerComm = quotedPath(practiceServerPath()) +
                              QStringLiteral(" --address {host} --port {port} --pace %1 --years 1").arg(pace);
        m_fixture->useBots({{"Alpha", quotedPath(practiceBotPath()) +
                                          QStringLiteral(" --host {host} --port {port} --name Alpha")}});
    }
    void setGamesAtOnce(int games)
    {
        // Goes through the text box on the window, as a user's entry would, instead of writing to
        // the set-up.
        m_fixture->controls().child<QLineEdit>("txtGamesAtOnce")->setText(QString::number(games));
    }

private Q_SLOTS:
    void init()
    {
        // The limits are set anew on a new fixture, so a test that changes the set-up leaves
        // nothing to the next one.
        m_fixture = std::make_unique<TournamentFixture>();
        setup().lGSTO = 20;
        setup().lTurnTO = 20;
        setup().lEOGTO = 5;
    }
    void cleanup()
    {
        // Must come before the reset, because the check is made by the fixture itself.
        m_fixture->closeAndVerifyNothingSurvives();
        m_fixture.reset();
    }

    void four_at_once_play_both_rounds_with_every_game_whole()
    {
        // The number of games at once is bounded by the machine, so a small machine skips the test
        // instead of failing it.
        if (mostGamesAtOnce() < 4)
            QSKIP("this machine has fewer than four processors");
        usePlaceholders(QStringLiteral("5"));
        setup().lNumGames = Setup::filledGames();
        // Index 0 is round 1 and index 1 is round 2: six games each, twelve in all.
        setup().lNumGames[0] = 6;
        setup().lNumGames[1] = 6;
        // The game counts were written straight into the set-up, so the page fills its grid again
        // before the run starts.
        m_fixture->window().roundsPage()->FillRoundsGrid();
        m_fixture->controls().child<QCheckBox>("chkCenters")->setChecked(true);
        m_fixture->controls().child<QCheckBox>("chkMoves")->setChecked(true);
        setGamesAtOnce(4);
        m_fixture->run(QStringLiteral("Four"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->idleWith(QStringLiteral("Tournament Completed")), 120000);
        // With nothing left running, the status bar says so rather than keep the last games it showed.
        QCOMPARE(m_fixture->window().status(3), QStringLiteral("6 of 6 Games Over"));

        QString fault;
        // One fault string serves the three files; each call is checked before the next, so a
        // message belongs to the file just read.
        const std::map<QString, int> results = wholeBlocks(m_fixture->records("results.txt"), &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const std::map<QString, int> centres = wholeBlocks(m_fixture->records("centers.txt"), &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // While a game runs, its centre lines wait for its end; its own file keeps them meanwhile.
        for (const auto &[key, count] : centres) {
            // The key "1,3,1" splits into round, game and try and names
            // games/round1-game3-try1-centers.txt.
            const QStringList parts = key.split(QLatin1Char(','));
            const QString own = QStringLiteral("games/round%1-game%2-try%3-centers.txt")
                                    .arg(parts.at(0), parts.at(1), parts.at(2));
            // The caret and the closing comma tie the filter to exactly this try: without the
            // comma, "1,1,1" would also pick up the lines of a try 10. The lists are compared in
            // order, so neither file may hold extra or rearranged lines.
            QCOMPARE(m_fixture->records(own),
                     m_fixture->records("centers.txt")
                         .filter(QRegularExpression(QLatin1Char('^') + key + QLatin1Char(','))));
        }
        // The games last one year, and the opening position has 22 units, so two turns of orders
        // give the 44 lines expected of each try below.
        const std::map<QString, int> moves = wholeBlocks(m_fixture->records("moves.txt"), &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(m_fixture->records("debug.txt").size(), 12);
        std::set<QString> games;
        for (const auto &[key, lines] : results) {
            QCOMPARE(lines, 7);
            QVERIFY2(centres.count(key) == 1, qPrintable(key));
            // Every army holds in Spring and in Fall.
            QCOMPARE(moves.at(key), 44);
            // Drops the try number: "1,3,1" and "1,3,2" both become "1,3". The set therefore
            // counts games, not tries, and a game finished on a later try still counts once.
            games.insert(key.section(QLatin1Char(','), 0, 1));
        }
        // QCOMPARE needs both sides to have the same type, hence the size_t.
        QCOMPARE(games.size(), size_t(12));

        const QStringList log = logTexts(m_fixture->folder());
        // Lines about a whole round carry no game tag, unlike the lines matched in the loop below.
        const qsizetype roundOneEnds = indexOf(log, QStringLiteral(" - Ending Round 1 of 2"));
        const qsizetype roundTwoStarts = indexOf(log, QStringLiteral(" - Starting Round 2 of 2"));
        // The rounds may overlap: round 2 begins as places come free once round 1's games have
        // all started, and round 1 ends once its last game has.
        QVERIFY(roundOneEnds > 0 && roundTwoStarts > 0);
        // Each game's ending in round 1 must come before the line that ends the round, and each
        // start in round 2 after the line that opens it. One digit is enough for the game number,
        // as a round has six games.
        for (const QString &line : log) {
            static const QRegularExpression endOfRoundOne(
                QStringLiteral("^ - \\[1:\\d\\] Ending Round 1 Game"));
            static const QRegularExpression startOfRoundTwo(
                QStringLiteral("^ - \\[2:\\d\\] Starting Round 2 Game"));
            if (endOfRoundOne.match(line).hasMatch())
                QVERIFY2(log.indexOf(line) < roundOneEnds, qPrintable(line));
            if (startOfRoundTwo.match(line).hasMatch())
                QVERIFY2(log.indexOf(line) > roundTwoStarts, qPrintable(line));
        }
        // The Game page lists the last game of every place.
        const auto *live = m_fixture->controls().child<QComboBox>("cmbLiveGame");
        // isHidden() tells whether the list itself was hidden, so the answer does not depend on
        // which page is in front.
        QVERIFY(!live->isHidden());
        QCOMPARE(live->count(), 4);
        for (int i = 0; i < live->count(); ++i)
            QVERIFY2(live->itemText(i).startsWith(QStringLiteral("Round 2 Game ")),
                     qPrintable(live->itemText(i)));
        // The games did run at once: the second began before the first was over.
        QVERIFY(indexOf(log, tagged(1, 2, QStringLiteral("Starting Round 1 Game 2 of 6 Try 1"))) <
                indexOf(log, tagged(1, 1, QStringLiteral("Ending Round 1 Game 1 of 6 Try 1"))));
        // Six endings in each of two rounds make twelve.
        QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^ - \\[[12]:[1-6]\\] Ending Round [12] Game")))
                     .size(),
                 12);
    }

    void pause_lets_the_running_games_finish_and_starts_no_new_one()
    {
        if (mostGamesAtOnce() < 2)
            QSKIP("this machine has one processor");
        usePlaceholders(QStringLiteral("20"));
        setup().lNumGames = Setup::filledGames();
        setup().lNumGames[0] = 4;
        m_fixture->window().roundsPage()->FillRoundsGrid();
        setGamesAtOnce(2);
        m_fixture->run(QStringLiteral("Paused"), 1);
        auto *run = m_fixture->controls().child<QPushButton>("cmdRun");
        // The button that runs the tournament also pauses it, and the click further down resumes
        // it.
        run->click();
        // The text appears only when the two games under way are over, hence a wait and not a
        // direct comparison.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->window().status(1), QStringLiteral("Paused"), 30000);
        QCOMPARE(m_fixture->window().status(3), QStringLiteral("2 of 4 Games Over"));
        // Both games that were running have finished; neither of the others has begun.
        QCOMPARE(m_fixture->records("results.txt").size(), 14);
        const QStringList log = logTexts(m_fixture->folder());
        QVERIFY(log.contains(tagged(1, 2, QStringLiteral("Ending Round 1 Game 2 of 4 Try 1"))));
        QVERIFY(!log.contains(tagged(1, 3, QStringLiteral("Starting Round 1 Game 3 of 4 Try 1"))));
        run->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->idleWith(QStringLiteral("Tournament Completed")), 60000);
        // The 14 lines from before the pause are kept and the last two games add seven each, which
        // makes 28.
        QCOMPARE(m_fixture->records("results.txt").size(), 28);
        QCOMPARE(m_fixture->window().status(3), QStringLiteral("4 of 4 Games Over"));
    }

    void a_port_held_by_another_program_is_a_failed_try()
    {
        if (mostGamesAtOnce() < 2)
            QSKIP("this machine has one processor");
        QTcpServer holder;
        // Game 1 takes the fixture's port and game 2 the one after it, so holding port + 1 blocks
        // game 2 alone.
        const quint16 second = static_cast<quint16>(m_fixture->port() + 1);
        if (!holder.listen(QHostAddress::Any, second))
            QSKIP("the port after the fixture's is taken already");
        usePlaceholders(QStringLiteral("0"));
        setup().lNumGames = Setup::filledGames();
        setup().lNumGames[0] = 2;
        m_fixture->window().roundsPage()->FillRoundsGrid();
        setGamesAtOnce(2);
        m_fixture->run(QStringLiteral("Held"), 1);
        const QString refused = tagged(
            1, 2, QStringLiteral("Cannot Start Game: port %1 is in use by another program").arg(second));
        // The port must stay held until the refusal is in the log; closing the holder sooner could
        // let the first try start. Once it is closed, the second try can have the port.
        QTRY_VERIFY_WITH_TIMEOUT(logTexts(m_fixture->folder()).contains(refused), 20000);
        holder.close();
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->idleWith(QStringLiteral("Tournament Completed")), 60000);
        const QStringList log = logTexts(m_fixture->folder());
        // Game 1 still ends on its first try, so the refusal did not disturb the neighbouring
        // game.
        QVERIFY(log.contains(tagged(1, 1, QStringLiteral("Ending Round 1 Game 1 of 2 Try 1"))));
        // If try 2 never ended, the right side would be -1 and the comparison would fail, so this
        // also proves that the ending was logged.
        QVERIFY(log.indexOf(refused) <
                log.indexOf(tagged(1, 2, QStringLiteral("Ending Round 1 Game 2 of 2 Try 2"))));
        // Two finished games of seven lines each; the refused try adds none.
        QCOMPARE(m_fixture->records("results.txt").size(), 14);
    }

    void failed_tries_keep_their_centre_lines()
    {
        if (mostGamesAtOnce() < 2)
            QSKIP("this machine has one processor");
        usePlaceholders(QStringLiteral("5"));
        // Each server dies after two turns: its try has only the opening ownership report.
        setup().sServerComm += QStringLiteral(" --crash-after 2");
        // With a single try each game is given up after its crash. More tries would add keys such
        // as "1,1,2" to the centre lines compared below.
        setup().iMaxTries = 1;
        setup().lNumGames = Setup::filledGames();
        setup().lNumGames[0] = 2;
        m_fixture->window().roundsPage()->FillRoundsGrid();
        m_fixture->controls().child<QCheckBox>("chkCenters")->setChecked(true);
        setGamesAtOnce(2);
        m_fixture->run(QStringLiteral("Failed"), 1);
        // Waits for the tournament to stop, whatever closing text it shows, as no game here
        // reaches a normal end.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->tournament().running(), 60000);
        QVERIFY(m_fixture->records("results.txt").isEmpty());
        // Given up, the games are over too, though they left their places without a summary.
        QCOMPARE(m_fixture->window().status(3), QStringLiteral("2 of 2 Games Over"));
        QString fault;
        const std::map<QString, int> centres = wholeBlocks(m_fixture->records("centers.txt"), &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // 22 home centres and 12 neutral ones, in 1900.
        QCOMPARE(centres, (std::map<QString, int>{{"1,1,1", 34}, {"1,2,1", 34}}));
    }

    void one_at_once_fills_the_placeholders_with_the_server_port()
    {
        // The number of games at once is left untouched here, so this covers the ordinary run of a
        // single game: its seven result lines, and no list of live games to choose from.
        usePlaceholders(QStringLiteral("0"));
        m_fixture->run(QStringLiteral("One"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->idleWith(QStringLiteral("Tournament Completed")), 60000);
        QCOMPARE(m_fixture->records("results.txt").size(), 7);
        QVERIFY(m_fixture->controls().child<QComboBox>("cmbLiveGame")->isHidden());
    }

    void several_at_once_need_the_port_in_the_server_command()
    {
        if (mostGamesAtOnce() < 2)
            QSKIP("this machine has one processor");
        // The fixture's own server command is kept, which has no {port} in it, so two games could
        // not be given different ports.
        setGamesAtOnce(2);
        m_fixture->run(QStringLiteral("NoPort"), 1);
        // Checked without waiting: the refusal must already stand when run() returns.
        QVERIFY(m_fixture->idleWith(QStringLiteral("No {port} For Server")));
        // The refused run must leave nothing on disk: either no output folder was named, or the
        // named one was not created.
        QVERIFY(m_fixture->tournament().outputFolder().isEmpty() ||
                !QFileInfo::exists(m_fixture->tournament().outputFolder()));
    }
};

QTEST_MAIN(TestGamesAtOnce)
#include "tst_ui_games_at_once.moc"
