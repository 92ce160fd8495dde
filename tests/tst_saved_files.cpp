// The files that are replaced whole (tournament.ini, standings.txt, report.html, plans): a save that the
// disk does not take keeps the file as it was, and says so.
#include "model/plan.h"
#include "model/wholefile.h"
#include "runner/records/reporthtml.h"
#include "runner/records/standingsfile.h"
#include "runner/records/tournamentini.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Save = std::function<bool(const QString &folder, int size, QString *error)>;

// Each save writes the file it names with about size bytes in it.
TournamentIni iniOfSize(int size)
{
    TournamentIni ini;
    ini.general.sName = QStringLiteral("Cup");
    ini.general.iRounds = 1;
    ini.setup.sServerComm = QString(size, QLatin1Char('s'));
    ini.setup.lNumGames[0] = 1;
    return ini;
}

Plan planOfSize(int size)
{
    Plan plan;
    plan.name = QString(size, QLatin1Char('p'));
    plan.rounds = 1;
    plan.roundPlans.resize(1);
    plan.roundPlans[0].games = 1;
    return plan;
}

// A report with one problem line of the given length.
bool writeReportOfSize(const QString &folder, int size, QString *error)
{
    ReportContents report;
    report.tournament = QStringLiteral("Cup");
    report.problems = {QString(size, QLatin1Char('r'))};
    return writeReport(folder, report, error);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Save)

class TestSavedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_save_the_disk_does_not_take_keeps_the_old_file_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Save>("save");
        QTest::newRow("tournament.ini")
            << QStringLiteral("tournament.ini") << Save([](const QString &folder, int size, QString *error) {
                   return iniOfSize(size).write(folder, error);
               });
        QTest::newRow("standings.txt")
            << QStringLiteral("standings.txt") << Save([](const QString &folder, int size, QString *error) {
                   return writeStandingsFile(folder + QStringLiteral("/standings.txt"),
                                             QByteArray(size, 'x') + "\r\n", error);
               });
        // The report is written piece by piece: the disk may refuse its last piece at the commit
        // or an earlier one once the buffer fills.
        QTest::newRow("report.html") << QStringLiteral("report.html")
                                     << Save([](const QString &folder, int size, QString *error) {
                                            return writeReportOfSize(folder, size, error);
                                        });
        QTest::newRow("report.html past its buffer")
            << QStringLiteral("report.html") << Save([](const QString &folder, int size, QString *error) {
                   return writeReportOfSize(folder, size * 100, error);
               });
        QTest::newRow("a plan") << QStringLiteral("plan.ini")
                                << Save([](const QString &folder, int size, QString *error) {
                                       return writePlanFile(folder + QStringLiteral("/plan.ini"),
                                                            planOfSize(size), error);
                                   });
    }
    void a_save_the_disk_does_not_take_keeps_the_old_file()
    {
        QFETCH(QString, name);
        QFETCH(Save, save);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY2(save(dir.path(), 100, &error), qPrintable(error));
        const QByteArray before = contents(path);
        QVERIFY(!before.isEmpty());
        {
            // Larger than the old file, within the buffer that is written out only at the end.
            const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 200));
            if (!limit.set())
                QSKIP("the file size limit cannot be set here");
            QVERIFY(!save(dir.path(), 2000, &error));
        }
        QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
        QCOMPARE(contents(path), before);
        // Nothing is left over from the save that failed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
        // Once there is room again the file is saved as asked.
        QVERIFY2(save(dir.path(), 2000, &error), qPrintable(error));
        QVERIFY(contents(path).size() > 2000);
    }

    void a_file_far_larger_than_any_plan_is_refused_unread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A plan's first lines, then far more than any plan holds.
        file.write("[tournament]\nname = Big\nrounds = 1\n[round1]\ngames = 1\n# ");
        QVERIFY(file.resize(kLargestSettingsFile + 1));
        file.close();
        QString error;
        QVERIFY(!readPlanFile(path, &error));
        QCOMPARE(error,
                 QStringLiteral("the plan %1 is larger than 1048576 bytes, which no plan is").arg(path));
        // A file of just the largest size is read.
        QVERIFY(file.resize(kLargestSettingsFile));
        QCOMPARE(readSmallFile(path, kLargestSettingsFile, QStringLiteral("plan"), &error)
                     .value_or(QByteArray())
                     .size(),
                 kLargestSettingsFile);
    }
};

QTEST_GUILESS_MAIN(TestSavedFiles)
#include "tst_saved_files.moc"
