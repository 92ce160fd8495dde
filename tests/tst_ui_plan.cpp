// Save Plan… and Load Plan… on the Rounds page: the whole set-up to a plan file and back.
#include "model/plan.h"
#include "support/windowfixture.h"
#include "ui/roundspage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Runs the steps on the modal dialog of type T once it is up, while the click that opens it runs.
template <typename T> void whenModal(const std::function<void(T &)> &steps)
{
    // Held by a shared pointer so that the lambda can schedule itself again and still exist when
    // the timers fire, after whenModal has returned.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [steps, attempt](int remaining) {
        // The cast gives null both when no modal dialog is up and when the one that is up has
        // another type, so the polling goes on past a dialog meant for someone else.
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog) {
            // Runs inside the dialog's own event loop, so the steps have to close the dialog for
            // the click that opened it to return.
            steps(*dialog);
            *attempt = nullptr;
        } else if (remaining > 0) {
            // With 500 tries 10 ms apart, the wait ends after about five seconds.
            QTimer::singleShot(10, [attempt, remaining] { (*attempt)(remaining - 1); });
        } else {
            qWarning("the dialog never opened");
        }
    };
    // The timer fires only once an event loop runs, so whenModal must be called before the click:
    // the click blocks in the dialog, whose loop then delivers the timer.
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
}

// Call it before clicking the button that opens the file dialog. The accept call goes through
// QDialog because QFileDialog makes its override protected; as the method is virtual, the override
// still runs.
void chooseFile(const QString &path)
{
    whenModal<QFileDialog>([path](QFileDialog &dialog) {
        dialog.selectFile(path);
        // Accepted as the OK button does, through the dialog's own checks.
        static_cast<QDialog &>(dialog).accept();
    });
}

// Joins columns 1 to 3 with blanks, the bot's name and its two limits, so one comparison covers a
// row, as in "DiploBot 1 2".
QString gridRow(QTableWidget *grid, int row)
{
    return grid->item(row, 1)->text() + QLatin1Char(' ') + grid->item(row, 2)->text() + QLatin1Char(' ') +
           grid->item(row, 3)->text();
}

} // namespace

// Tests both plan buttons through the real file dialog, with chooseFile arranging the answer
// before the click. Saving is checked by reading the file back with readPlanFile, loading by
// writing a file and looking at the widgets and the set-up.
class TestPlanButtons : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    // One directory serves the whole run, because the test object outlives its single tests,
    // unlike the fixture. Each test that needs a file therefore uses its own file name.
    QTemporaryDir m_dir;

    frmRokal &window() { return *m_fixture->window; }
    template <typename T> T *child(const char *name) { return m_fixture->child<T>(name); }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void save_plan_writes_the_whole_set_up()
    {
        child<QLineEdit>("txtName")->setText(QStringLiteral("Saved"));
        child<QLineEdit>("txtIP")->setText(QStringLiteral("127.0.0.1"));
        child<QLineEdit>("txtPort")->setText(QStringLiteral("16714"));
        child<QLineEdit>("txtRounds")->setText(QStringLiteral("2"));
        child<QCheckBox>("chkMoves")->setChecked(true);
        // Rounds count from 0 in the set-up, so index 1 is the second round, while the bots have
        // text keys that count from 1. These two values are set in the model, not through widgets,
        // to show that saving covers rounds that are not on screen.
        window().setup().lNumGames[1] = 5;
        window().setup().objBots.Item(QStringLiteral("4"))->setMax(1, 3);

        chooseFile(path("saved.ini"));
        child<QPushButton>("cmdSavePlan")->click();

        QString error;
        const std::optional<Plan> plan = readPlanFile(path("saved.ini"), &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->name, QStringLiteral("Saved"));
        QCOMPARE(plan->address, QStringLiteral("127.0.0.1"));
        QCOMPARE(plan->port, std::optional<quint16>(16714));
        QCOMPARE(plan->rounds, 2);
        QVERIFY(plan->logMoves && !plan->logCentres);
        QCOMPARE(plan->roundPlans[1].games, 5);
        QCOMPARE(plan->roundPlans[1].limits.size(), size_t(4));
        // Bot key 4 is found at index 3, as the limits in the plan count from 0.
        QCOMPARE(plan->roundPlans[1].limits[3].bot, QStringLiteral("RandBot"));
        QCOMPARE(plan->roundPlans[1].limits[3].most, 3);
    }

    void load_plan_fills_both_pages_through_the_round_plan()
    {
        QFile file(path("load.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[tournament]\nname = Loaded\nport = 16720\nrounds = 3\nlogCenters = yes\n"
                   "[round1]\ngames = 4\nbot = DiploBot, 1, 2\nbot = RandBot, 0, 7\n[round3]\ngames = 2\n");
        file.close();
        // The plan does not mention this bot, so its old minimum of 5 must go back to 0: loading
        // replaces the set-up and does not merge into it.
        window().setup().objBots.Item(QStringLiteral("1"))->setMin(0, 5);

        chooseFile(file.fileName());
        child<QPushButton>("cmdLoadPlan")->click();

        QCOMPARE(child<QLineEdit>("txtName")->text(), QStringLiteral("Loaded"));
        QCOMPARE(child<QLineEdit>("txtPort")->text(), QStringLiteral("16720"));
        QCOMPARE(child<QLineEdit>("txtRounds")->text(), QStringLiteral("3"));
        QVERIFY(child<QCheckBox>("chkCenters")->isChecked());
        auto *grid = child<QTableWidget>("fgdRounds");
        QCOMPARE(child<QComboBox>("cmbRound")->count(), 3);
        QCOMPARE(child<QLineEdit>("txtNumGames")->text(), QStringLiteral("4"));
        QCOMPARE(gridRow(grid, 0), QStringLiteral("DumbBot 0 0"));
        QCOMPARE(gridRow(grid, 1), QStringLiteral("DiploBot 1 2"));
        QCOMPARE(gridRow(grid, 3), QStringLiteral("RandBot 0 7"));
        QCOMPARE(*window().setup().objBots.Item(QStringLiteral("1"))->Min(0), 0);
        // Round 3 has a section with a number of games but no bots, so the grid has to show 0 0
        // for DiploBot and not the 1 2 of the first round.
        child<QComboBox>("cmbRound")->setCurrentIndex(2);
        QCOMPARE(child<QLineEdit>("txtNumGames")->text(), QStringLiteral("2"));
        QCOMPARE(gridRow(grid, 1), QStringLiteral("DiploBot 0 0"));
    }

    void a_bad_plan_is_shown_and_changes_nothing()
    {
        QFile file(path("bad.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The unknown bot is on the fourth line, after a valid name. The name box must still read
        // Kept, so nothing may be applied until the whole file has been accepted.
        file.write("[tournament]\nname = Bad\n[round1]\nbot = Zulu, 1, 1\n");
        file.close();
        child<QLineEdit>("txtName")->setText(QStringLiteral("Kept"));
        window().setup().lNumGames[0] = 9;

        QString shown;
        // Both answers are set up before the one click. The message box poll may run while the
        // file dialog is open, but the type check makes it wait.
        chooseFile(file.fileName());
        // The message box follows the file dialog once that has closed.
        whenModal<QMessageBox>([&shown](QMessageBox &box) {
            shown = box.text();
            box.accept();
        });
        child<QPushButton>("cmdLoadPlan")->click();
        // Keeps the event loop running until the message box has been answered, in case it appears
        // only after the click has returned.
        QTRY_VERIFY(!shown.isEmpty());

        QVERIFY2(shown.contains(QStringLiteral("line 4: no configured bot is named \"Zulu\"")),
                 qPrintable(shown));
        QCOMPARE(child<QLineEdit>("txtName")->text(), QStringLiteral("Kept"));
        QCOMPARE(window().setup().lNumGames[0], 9);
    }

    // EnableControls(false) stands for a running tournament here; none is started. Saving only
    // reads the set-up, so its button stays enabled.
    void load_plan_is_locked_while_a_tournament_runs()
    {
        window().EnableControls(false);
        QVERIFY(!child<QPushButton>("cmdLoadPlan")->isEnabled());
        QVERIFY(child<QPushButton>("cmdSavePlan")->isEnabled());
        window().EnableControls(true);
        QVERIFY(child<QPushButton>("cmdLoadPlan")->isEnabled());
    }
};

QTEST_MAIN(TestPlanButtons)
#include "tst_ui_plan.moc"
