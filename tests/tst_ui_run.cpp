/*
 * Runs tournaments through the window's own Run button and checks the folders, record files,
 * status texts and log they leave. A test fills in the General page, clicks Run and then hands the
 * current game the messages a server would send, so games end at once. The program directory is a
 * temporary one and the launch seam counts launches; both must be set before Run is clicked. The
 * finished files are then read back from the tournament's output folder.
 */
#include "runner/tournament/tournament.h"
#include "support/recordfiles.h"
#include "support/windowfixture.h"
#include "ui/roundspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A summary with the turn only: it ends the game and records nothing but its dump.
const QByteArray kSummary = QByteArray::fromHex("0200000a481e40004700076d4001");

} // namespace

class TestRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    // The program directory is a folder inside this one, not this one itself, so a test can also
    // see whether something was made beside it.
    std::unique_ptr<QTemporaryDir> m_programDir;
    // Counted by the launch seam. It stays 0 when Run turns a name down before a game starts.
    int m_launches = 0;

    // These helpers dereference the fixture or the temporary directory, so they may be used only
    // between init() and cleanup(). Data functions run before init() and cannot call them.
    frmRokal &window() const { return *m_fixture->window; }
    Tournament &tournament() const { return window().tournament(); }
    QPushButton *run() const { return m_fixture->child<QPushButton>("cmdRun"); }
    QString base() const { return m_programDir->path() + QStringLiteral("/program"); }

    // games[i] becomes the count for round i + 1, so {5} gives round 1 five games and leaves later
    // rounds as they are. The entries are written by index without a check, so lNumGames must
    // already hold that many.
    void setUp(const QString &name, int rounds, const QList<int> &games = {})
    {
        m_fixture->child<QLineEdit>("txtName")->setText(name);
        m_fixture->child<QLineEdit>("txtRounds")->setText(QString::number(rounds));
        for (int i = 0; i < games.size(); ++i)
            window().setup().lNumGames[static_cast<size_t>(i)] = games[i];
    }
    // Ends the game that runs now, as the server's summary does.
    void endGame() { tournament().currentGame()->onSummary(kSummary); }
    // Ending a game can bring up the next one, so endGame() asks for the current game afresh on
    // each pass. A failed check in here marks the test as failed but returns only from this
    // helper; the caller carries on.
    void playToTheEnd()
    {
        // The guard stops the loop after 100 games, so a tournament that never ends fails the
        // check below instead of hanging the test.
        for (int guard = 0; tournament().running() && guard < 100; ++guard)
            endGame();
        QVERIFY(!tournament().running());
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_programDir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(base());
        tournament().setProgramDirectory(base());
        window().setup().lEOGTO = 0;
        m_launches = 0;
        tournament().setLaunchSeam([this] { ++m_launches; });
    }
    void cleanup()
    {
        // The window goes first, because a tournament that is still running has record files open
        // in the directory deleted next.
        m_fixture.reset();
        m_programDir.reset();
    }

    // The spaces around the name are dropped, so the first folder is "Cup". Later runs find it
    // taken and add a three-digit counter from 000. Each tournament is played out before the next
    // click, so that the click starts a new one.
    void repeated_names_take_the_next_free_counter()
    {
        setUp(QStringLiteral("  Cup  "), 1);
        QStringList folders;
        for (int i = 0; i < 3; ++i) {
            run()->click();
            folders << QFileInfo(tournament().outputFolder()).fileName();
            playToTheEnd();
        }
        QCOMPARE(folders, QStringList({"Cup", "Cup000", "Cup001"}));
    }

    // The {base} mark stands in for the program directory, which does not exist yet when the rows
    // are built; the test puts the real path in its place.
    void the_records_folder_holds_the_tournament_folders_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("made");
        QTest::newRow("none chosen: the program's folder") << ""
                                                           << "";
        QTest::newRow("relative: from the program's folder") << "records/2026"
                                                             << "records/2026";
        QTest::newRow("absolute, made when missing") << "{base}/../elsewhere/deep"
                                                     << "../elsewhere/deep";
    }
    void the_records_folder_holds_the_tournament_folders()
    {
        QFETCH(QString, records);
        QFETCH(QString, made);
        setUp(QStringLiteral("Kept"), 1);
        m_fixture->child<QLineEdit>("txtRecords")->setText(records.replace(QStringLiteral("{base}"), base()));
        run()->click();
        QVERIFY(tournament().running());
        // The expected path is cleaned as well, so "program/../elsewhere/deep" becomes
        // "elsewhere/deep" beside the program directory before the two are compared.
        const QString expected = QDir::cleanPath(QDir(base()).filePath(made) + QStringLiteral("/Kept"));
        QCOMPARE(tournament().outputFolder(), expected);
        playToTheEnd();
        QCOMPARE(logTexts(expected).constLast(), QStringLiteral(" - Ending Tournament"));
    }

    void logging_boxes_choose_the_files_data()
    {
        QTest::addColumn<bool>("centres");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<QStringList>("files");
        // problems.txt, report.html, standings.txt, stats.csv and tournament.ini come with every tournament.
        const auto with = [](QStringList files) {
            files << "bots.txt"
                  << "debug.txt"
                  << "log.txt"
                  << "problems.txt"
                  << "results.txt"
                  << "seats.txt"
                  << "standings.txt"
                  << "report.html"
                  << "stats.csv"
                  << "tournament.ini";
            // The directory listing comes back in name order, so the expected names are sorted
            // too: centers.txt belongs between bots.txt and debug.txt, though it is put in the
            // list first.
            files.sort();
            return files;
        };
        QTest::newRow("neither") << false << false << with({});
        QTest::newRow("centres") << true << false << with({"centers.txt"});
        QTest::newRow("moves") << false << true << with({"moves.txt"});
        QTest::newRow("both") << true << true << with({"centers.txt", "moves.txt"});
    }
    void logging_boxes_choose_the_files()
    {
        QFETCH(bool, centres);
        QFETCH(bool, moves);
        QFETCH(QStringList, files);
        setUp(QStringLiteral("Files"), 1);
        m_fixture->child<QCheckBox>("chkCenters")->setChecked(centres);
        m_fixture->child<QCheckBox>("chkMoves")->setChecked(moves);
        run()->click();
        playToTheEnd();
        const QDir folder(tournament().outputFolder());
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), files);
        // The file exists because the box is ticked, but it is empty: the game gets a summary and
        // no moves.
        if (moves)
            QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("moves.txt"))).size(), 0);
        // The dump writes each byte of the message as three decimal digits and a space. The
        // summary's 0a 48 1e 40 therefore reads 010 072 030 064.
        QCOMPARE(recordLines(folder.filePath(QStringLiteral("debug.txt"))),
                 QStringList({"002 000 000 010 072 030 064 000 071 000 007 109 064 001 "}));
    }

    // The start timeout counts until the first turn arrives, then the turn timeout takes over.
    // Both settings are in seconds and the watchdog's interval is in milliseconds: 8 becomes 8000
    // and 2.5 becomes 2500.
    void reports_rearm_the_watchdog_and_follow_the_year()
    {
        setUp(QStringLiteral("Reports"), 1);
        window().setup().lGSTO = 8;
        window().setup().lTurnTO = 2.5;
        m_fixture->child<QCheckBox>("chkCenters")->setChecked(true);
        run()->click();
        QCOMPARE(tournament().currentGame()->year(), QStringLiteral("1900"));
        QVERIFY(tournament().currentGame()->watchdog().isArmed());
        QCOMPARE(tournament().currentGame()->watchdog().interval(), 8000);

        // Centres before the first turn carry 1900; UNO owns province 3, then FRA province 12.
        const QByteArray centres = QByteArray::fromHex("0200001248154000490b5003400140004102550c4001");
        tournament().currentGame()->HandleSCO(centres);
        // The turn's year is in the bytes 07 6d, which is 7 * 256 + 109 = 1901. The centre report
        // before this message was filed under 1900, and the one after it goes under 1901.
        tournament().currentGame()->HandleNOW(QByteArray::fromHex("0200000a480e40004702076d4001"));
        QCOMPARE(window().status(4), QStringLiteral("Fall  1901"));
        QCOMPARE(tournament().currentGame()->year(), QStringLiteral("1901"));
        QCOMPARE(tournament().currentGame()->watchdog().interval(), 2500);
        tournament().currentGame()->HandleSCO(centres);
        // This message differs from the earlier one in its season byte, 05 for 02. It has no
        // season name, so the status reads "Unknown" while the year is kept.
        tournament().currentGame()->HandleNOW(QByteArray::fromHex("0200000a480e40004705076d4001"));
        QCOMPARE(window().status(4), QStringLiteral("Unknown  1901"));
        // Kept so that the watchdog can be checked after the game has ended. The Game object must
        // therefore outlive its own end.
        const Game *game = tournament().currentGame();
        endGame();
        QVERIFY(!game->watchdog().isArmed());

        // The last three fields are the year, the owner and the province: "1900,0,3" is UNO with
        // province 3, and "1900,3,12" is FRA with province 12.
        QCOMPARE(recordLines(tournament().outputFolder() + QStringLiteral("/centers.txt")),
                 QStringList({"1,1,1,1900,0,3", "1,1,1,1900,3,12", "1,1,1,1901,0,3", "1,1,1,1901,3,12"}));
        const QStringList log = logTexts(tournament().outputFolder());
        QCOMPARE(log.mid(5, 2), QStringList({" - Fall 1901", " - Unknown 1901"}));
    }

    // The first five rows would make a folder somewhere other than directly inside the records
    // folder. The rest carry control characters, from NUL and line breaks up to the C1 range.
    void unsafe_names_create_nothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("self") << ".";
        QTest::newRow("path up") << "../escape";
        QTest::newRow("path down") << "a/b";
        QTest::newRow("absolute") << "/tmp/rokal-escape";
        QTest::newRow("NUL") << QStringLiteral("cup") + QChar(0) + QStringLiteral("x");
        QTest::newRow("line feed") << QStringLiteral("Two\nLines");
        QTest::newRow("carriage return") << QStringLiteral("Back\rHere");
        QTest::newRow("tab") << QStringLiteral("Tab\tStop");
        QTest::newRow("escape") << QStringLiteral("Red\x1b[31m");
        QTest::newRow("delete") << QStringLiteral("Del\x7f");
        QTest::newRow("C1 next line") << QStringLiteral("Next") + QChar(0x85) + QStringLiteral("Line");
    }
    void unsafe_names_create_nothing()
    {
        QFETCH(QString, name);
        // Listed before Run because a name such as "../escape" would land here, beside the program
        // directory, where the check on base() would miss it.
        const QStringList parentBefore =
            QDir(m_programDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        setUp(name, 1);
        run()->click();
        QVERIFY(!tournament().running());
        QCOMPARE(m_launches, 0);
        QVERIFY(QDir(base()).isEmpty());
        QCOMPARE(QDir(m_programDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), parentBefore);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/rokal-escape")));
        // Turning the name down leaves the window ready for another try: it is idle, says why,
        // still offers Run and lets the name be edited.
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        QCOMPARE(window().status(2), QStringLiteral("Invalid Folder Name"));
        QCOMPARE(run()->text(), QStringLiteral("Run"));
        QVERIFY(m_fixture->child<QLineEdit>("txtName")->isEnabled());
    }

    void folder_that_cannot_be_made_leaves_the_window_idle()
    {
        // Only the last level is made, so a program directory that is gone makes nothing.
        tournament().setProgramDirectory(base() + QStringLiteral("/gone"));
        setUp(QStringLiteral("Nowhere"), 1);
        run()->click();
        QVERIFY(!tournament().running());
        QVERIFY(QDir(base()).isEmpty());
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        QCOMPARE(window().status(2), QStringLiteral("Folder Not Created"));
        QVERIFY(m_fixture->child<QLineEdit>("txtName")->isEnabled());
    }

    void closing_the_window_closes_the_files()
    {
        // Five games, none of them ended, keep the tournament running when the window closes. The
        // log's last line must then say that it was abandoned, not that it ended.
        setUp(QStringLiteral("Closed"), 1, {5});
        run()->click();
        const QString folder = tournament().outputFolder();
        window().close();
        QVERIFY(!tournament().running());
        QCOMPARE(logTexts(folder).constLast(), QStringLiteral(" - Tournament Abandoned"));
    }
};

QTEST_MAIN(TestRun)
#include "tst_ui_run.moc"
