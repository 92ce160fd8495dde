// The main window keeps its General page and round plan between runs.
#include "model/settingsstore.h"
#include "runner/tournament/tournament.h"
#include "support/settingssandbox.h"
#include "ui/frmrokal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Columns count from 0, and these two have to match the Rounds page, where the Min and Max headers
// stand at 2 and 3.
constexpr int kMinColumn = 2;
constexpr int kMaxColumn = 3;

// A missing control, or one of another class than T, stops the whole run through qFatal, so
// callers use the result without a null check.
template <typename T> T *child(const frmRokal &window, const char *name)
{
    T *widget = window.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Everything the store holds outside [setup], key by key.
QMap<QString, QString> otherSections(const QString &iniPath)
{
    // This reads the file itself and not a store's memory, so it shows what has been written to
    // disk so far.
    QSettings ini(iniPath, QSettings::IniFormat);
    QMap<QString, QString> values;
    // QSettings names a key as section/key, so the prefix leaves out the whole [setup] section.
    for (const QString &key : ini.allKeys())
        if (!key.startsWith(QStringLiteral("setup/")))
            values.insert(key, ini.value(key).toString());
    return values;
}

} // namespace

// One test has two windows open at a time, so the helpers are static and take the window they work
// on. changeEverything() and verifyEverythingChanged() form a pair: a value changed in one needs
// its check in the other.
class TestSetupKept : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;

    // Callers declare the store before the window, so the window is destroyed first and never
    // outlasts the store it was given.
    static std::unique_ptr<frmRokal> openWindow(SettingsStore &store)
    {
        auto window = std::make_unique<frmRokal>(store);
        window->show();
        return window;
    }

    // A set-up unlike every start value: another machine's address, a second port, three
    // rounds with their own games, limits for two of the four default bots, both logs.
    static void changeEverything(frmRokal &window)
    {
        child<QLineEdit>(window, "txtName")->setText(QStringLiteral("Autumn Cup"));
        child<QLineEdit>(window, "txtIP")->setText(QStringLiteral("10.20.30.40"));
        child<QLineEdit>(window, "txtPort")->setText(QStringLiteral("16714"));
        child<QLineEdit>(window, "txtRounds")->setText(QStringLiteral("3"));
        child<QCheckBox>(window, "chkCenters")->setChecked(true);
        child<QCheckBox>(window, "chkMoves")->setChecked(true);
        child<QLineEdit>(window, "txtRecords")->setText(QStringLiteral("rokal records"));
        Setup &setup = window.setup();
        // Entries 0 and 2 are rounds 1 and 3. Round 2 keeps its start value, so a plan saved under
        // the wrong round would show.
        setup.lNumGames[0] = 4;
        setup.lNumGames[2] = 2;
        // Rounds count from 0 here, while the bots' keys are texts that count from 1: bot "2" gets
        // 1 to 3 and bot "4" a maximum of 7, in rounds 1 and 3.
        for (const qint16 round : {0, 2}) {
            setup.objBots.Item(QStringLiteral("2"))->setMin(round, 1);
            setup.objBots.Item(QStringLiteral("2"))->setMax(round, 3);
            setup.objBots.Item(QStringLiteral("4"))->setMax(round, 7);
        }
    }

    // The row counts from 1 and the column from 0. A cell without an item reads as empty text.
    static QString cell(const frmRokal &window, int row, int column)
    {
        const QTableWidgetItem *item = child<QTableWidget>(window, "fgdRounds")->item(row - 1, column);
        return item ? item->text() : QString();
    }

    // A window opens on round 1, so that round is checked through the controls and the later ones
    // through setup(). A failed check returns from this helper alone, which is enough because its
    // caller does nothing afterwards.
    static void verifyEverythingChanged(const frmRokal &window)
    {
        QCOMPARE(child<QLineEdit>(window, "txtName")->text(), QStringLiteral("Autumn Cup"));
        QCOMPARE(child<QLineEdit>(window, "txtIP")->text(), QStringLiteral("10.20.30.40"));
        QCOMPARE(child<QLineEdit>(window, "txtPort")->text(), QStringLiteral("16714"));
        QCOMPARE(child<QLineEdit>(window, "txtRounds")->text(), QStringLiteral("3"));
        QCOMPARE(child<QComboBox>(window, "cmbRound")->count(), 3);
        QVERIFY(child<QCheckBox>(window, "chkCenters")->isChecked());
        QVERIFY(child<QCheckBox>(window, "chkMoves")->isChecked());
        QCOMPARE(child<QLineEdit>(window, "txtRecords")->text(), QStringLiteral("rokal records"));
        // In the Run case the first window's tournament is still going, yet the new window must
        // open ready to run.
        QVERIFY(child<QPushButton>(window, "cmdRun")->isEnabled());
        QCOMPARE(child<QLineEdit>(window, "txtNumGames")->text(), QStringLiteral("4"));
        QCOMPARE(cell(window, 2, kMinColumn), QStringLiteral("1"));
        QCOMPARE(cell(window, 2, kMaxColumn), QStringLiteral("3"));
        QCOMPARE(cell(window, 4, kMaxColumn), QStringLiteral("7"));
        QCOMPARE(cell(window, 1, kMaxColumn), QStringLiteral("0"));
        const Setup &setup = window.setup();
        QCOMPARE(setup.lNumGames[2], 2);
        QCOMPARE(setup.objBots.Item(QStringLiteral("2"))->Min(2), 1);
        QCOMPARE(setup.objBots.Item(QStringLiteral("4"))->Max(2), 7);
        // Round 2 was never given limits, so a 7 here would mean that the limits had spread
        // between rounds.
        QCOMPARE(setup.objBots.Item(QStringLiteral("4"))->Max(1), 0);
    }

private Q_SLOTS:
    // The sandbox must exist before a test makes its store, because IniSettingsStore is given no
    // path.
    void init() { m_sandbox = std::make_unique<SettingsSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void restart_shows_the_last_setup_data()
    {
        QTest::addColumn<bool>("byRun");
        QTest::newRow("kept on closing the window") << false;
        QTest::newRow("kept on Run") << true;
    }

    void restart_shows_the_last_setup()
    {
        QFETCH(bool, byRun);
        QTemporaryDir programDir;
        IniSettingsStore store;
        std::unique_ptr<frmRokal> first = openWindow(store);
        changeEverything(*first);
        // The first window stays open in the Run case, so what the second one shows must have been
        // saved by the click itself. The empty launch seam and the temporary directory let the
        // tournament start without touching other folders.
        if (byRun) {
            first->tournament().setProgramDirectory(programDir.path());
            first->tournament().setLaunchSeam([] {});
            child<QPushButton>(*first, "cmdRun")->click();
            QVERIFY(first->tournament().running());
        } else {
            first->close();
        }

        // A new store has to read the values back from the file, so nothing can pass by being
        // remembered in the first one.
        IniSettingsStore again;
        std::unique_ptr<frmRokal> second = openWindow(again);
        verifyEverythingChanged(*second);
    }

    void other_sections_stay_as_they_were()
    {
        {
            IniSettingsStore store;
            store.save(QStringLiteral("server"), QStringLiteral("sComm"),
                       QStringLiteral("server --port 16714"));
            store.save(QStringLiteral("config"), QStringLiteral("iNumBots"), QStringLiteral("1"));
            store.save(QStringLiteral("bot1"), QStringLiteral("sBotName"), QStringLiteral("Solo"));
            // With a count of 1 this third bot is not in use, but its section must still be there
            // after the window saves.
            store.save(QStringLiteral("bot3"), QStringLiteral("sBotName"), QStringLiteral("Left over"));
        }
        // Taken before the window opens, so a change made by opening would show as well as one
        // made by closing.
        const QMap<QString, QString> before = otherSections(m_sandbox->iniPath());
        IniSettingsStore store;
        std::unique_ptr<frmRokal> window = openWindow(store);
        child<QLineEdit>(*window, "txtName")->setText(QStringLiteral("Kept"));
        window->close();
        QCOMPARE(otherSections(m_sandbox->iniPath()), before);
        QSettings ini(m_sandbox->iniPath(), QSettings::IniFormat);
        // Shows that closing did write the file; without this, a window that saved nothing would
        // pass the comparison above.
        QCOMPARE(ini.value(QStringLiteral("setup/sName")).toString(), QStringLiteral("Kept"));
    }
};

QTEST_MAIN(TestSetupKept)
#include "tst_ui_setup.moc"
