/*
 * Drives the main window through one bad setup per data row and checks how Run turns it down. The
 * data function names the entries, the expected status text and the start of the expected
 * sentence. The test fills in the entries, clicks Run, then looks at the message box, the status
 * bar, the problems list and the disk. Before each row init() builds a new window and a temporary
 * program folder, so no row sees another's entries or box.
 */
#include "model/setupsection.h"
#include "runner/tournament/tournament.h"
#include "support/windowfixture.h"
#include "ui/wholenumberbox.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

// Every refusal of Run says why in a sentence with what to do, in a box of its own that blocks
// nothing, and clears what the last tournament left in the status bar and on the Problems page.
class TestReasons : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_programDir;

    // Goes through m_fixture, so it and the two helpers below work only between init() and
    // cleanup().
    frmRokal &window() const { return *m_fixture->window; }
    template <typename T> T *child(const char *name) const { return m_fixture->child<T>(name); }
    QMessageBox *reasonBox() const { return window().findChild<QMessageBox *>(QStringLiteral("msgReason")); }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before every data row, so each row starts with a new window and an
        // empty program folder.
        m_fixture = std::make_unique<WindowFixture>();
        m_programDir = std::make_unique<QTemporaryDir>();
        // A temporary folder keeps a wrongly accepted Run from writing elsewhere, and lets the
        // test list everything that was created.
        window().tournament().setProgramDirectory(m_programDir->path());
        // Nothing is started: a refusal comes before any process.
        window().tournament().setLaunchSeam([] { QFAIL("a refused Run started a game"); });
    }
    void cleanup()
    {
        // The window goes first, while the program folder its tournament was given still exists.
        m_fixture.reset();
        m_programDir.reset();
    }

    void a_refused_run_says_why_and_what_to_do_data()
    {
        // Each sentence is compared as a prefix of the box's text, so a row may stop early, as the
        // bot and port rows do.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("gamesAtOnce");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sentence");
        const QString server = QStringLiteral("server --port {port}");
        QTest::newRow("a name that is no folder name")
            << "a/b" << 1 << server << "16713"
            << ""
            << "Invalid Folder Name"
            << "The tournament's name becomes its folder's name: it cannot be empty, \".\" or \"..\", nor "
               "hold "
               "\"/\" or a control character. Change the Tournament Name on the General page.";
        QTest::newRow("no {port} for the server")
            << "Cup" << 2 << "server"
            << "16713"
            << ""
            << "No {port} For Server"
            << "The server's command line has no {port}: with several games at once each game needs its own "
               "port. Add --port {port} (or your server's port option) on the Server tab.";
        // Two games from port 65535 would need 65535 and 65536, and the second is no valid port.
        QTest::newRow("ports past 65535") << "Cup" << 2 << server << "65535"
                                          << ""
                                          << "Invalid Server Port"
                                          << "2 games at once need the ports from the Server Port up, each 1 "
                                             "to 65535. Set the Server Port on the General page";
        // The server's command line has its {port} here, so the refusal has to come from the bots'
        // command lines.
        QTest::newRow("no {port} for a bot") << "Cup" << 2 << server << "16713"
                                             << ""
                                             << "No {port} For Bot"
                                             << "With 2 games at once every bot the plan seats must be told";
        // 300 characters are more than the 255 bytes that common file systems allow for one name.
        QTest::newRow("a name too long")
            << QString(300, QLatin1Char('n')) << 1 << server << "16713"
            << ""
            << "Folder Name Too Long"
            << "The tournament's name is too long for a folder once a counter is "
               "added to it. Choose a shorter Tournament Name on the General page.";
        // {file} stands for a path that is not known yet: Qt Test runs this function before init()
        // makes the temporary folder. The test fills it in for both the entry and the sentence.
        QTest::newRow("a records folder that cannot be made")
            << "Cup" << 1 << server << "16713"
            << "{file}/records"
            << "Folder Not Created"
            << "The Records Folder {file}/records cannot be made. Choose a folder you may write to on the "
               "General page, or leave it empty for the program's folder.";
    }
    void a_refused_run_says_why_and_what_to_do()
    {
        QFETCH(QString, name);
        QFETCH(int, gamesAtOnce);
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, records);
        QFETCH(QString, status);
        QFETCH(QString, sentence);
        // Rows with 2 games at once need a machine that allows 2; elsewhere they are skipped and
        // not failed.
        if (gamesAtOnce > mostGamesAtOnce())
            QSKIP("this machine has too few processors for the games at once");
        // A file where the records folder would have to be made.
        const QString file = m_programDir->filePath(QStringLiteral("a file"));
        QFile blocker(file);
        // Opening for writing creates the file. A folder cannot be made below a plain file, so
        // "{file}/records" fails whatever rights the user has.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        records.replace(QStringLiteral("{file}"), file);
        // Only {file} is replaced; a {port} in the sentence is part of the expected wording.
        sentence.replace(QStringLiteral("{file}"), file);

        // What the last tournament left on show.
        window().setStatus(3, QStringLiteral("Game 10 of 10"));
        window().setStatus(4, QStringLiteral("Game Over"));
        window().reportProblem(QStringLiteral(" - Round 1 Game 1 Try 1: the server exited"));

        // The command line goes straight into the setup, while the other entries go through their
        // boxes on the pages.
        window().setup().sServerComm = server;
        child<QLineEdit>("txtName")->setText(name);
        child<QLineEdit>("txtPort")->setText(port);
        child<QLineEdit>("txtGamesAtOnce")->setText(QString::number(gamesAtOnce));
        child<QLineEdit>("txtRecords")->setText(records);
        QTest::mouseClick(child<QPushButton>("cmdRun"), Qt::LeftButton);

        QVERIFY(!window().tournament().running());
        QMessageBox *box = reasonBox();
        QVERIFY(box);
        // Showing the box may take a turn of the event loop, so this waits instead of checking
        // once.
        QTRY_VERIFY(box->isVisible());
        QVERIFY2(box->text().startsWith(sentence), qPrintable(box->text()));
        QVERIFY(!box->isModal());
        QCOMPARE(window().status(1), QStringLiteral("Idle"));
        // Panels 1 and 2 carry the refusal itself; 3 and 4 and the problems list were filled above
        // and must now be empty.
        QCOMPARE(window().status(2), status);
        QCOMPARE(window().status(3), QString());
        QCOMPARE(window().status(4), QString());
        QCOMPARE(child<QListWidget>("lstProblems")->count(), 0);
        // The blocking file is still the only entry, so the refused Run left no tournament folder
        // behind.
        QCOMPARE(QDir(m_programDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("a file")});

        // A second refusal shows its box in place of the first.
        QTest::mouseClick(child<QPushButton>("cmdRun"), Qt::LeftButton);
        // findChildren counts hidden boxes too, so the first box must be gone and not just closed.
        // Its removal may need the event loop, hence the wait.
        QTRY_COMPARE(window().findChildren<QMessageBox *>(QStringLiteral("msgReason")).size(), 1);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here for
// Q_OBJECT to link.
QTEST_MAIN(TestReasons)
#include "tst_ui_reasons.moc"
