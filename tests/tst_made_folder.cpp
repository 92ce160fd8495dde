/*
 * Plays through the life of a folder made for a Run with MadeFolder: made() names it,
 * noteWritten() marks the point where Run's own files are in place, keep() records that a game
 * started, and removeUnlessKept() deletes the folder if allowed and tells whether it did. Each row
 * gives the files written before and after noteWritten() and the expected outcome. The folder lies
 * in a temporary directory, so each row starts with an empty one.
 */
#include "runner/records/madefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes an empty file together with the folders above it, so "output/kept/file.txt" also creates
// output and kept. A failure ends the program, since a row without its files would prove nothing.
void makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot make %s", qPrintable(path));
}

} // namespace

// A Run that ends before its first game starts takes back the folder it made, and only that.
class TestMadeFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void a_folder_is_removed_only_with_nothing_but_rokals_files_data()
    {
        QTest::addColumn<QStringList>("atRun");
        QTest::addColumn<QStringList>("later");
        QTest::addColumn<bool>("gameStarted");
        QTest::addColumn<bool>("removed");
        const QStringList opened = {"log.txt", "results.txt", "debug.txt", "problems.txt", "tournament.ini"};
        QTest::newRow("the files Run opened") << opened << QStringList{} << false << true;
        QTest::newRow("what else Run wrote")
            << opened + QStringList{"stats.csv", "standings.txt"} << QStringList{} << false << true;
        // A file directly in output does not stop the removal; a folder inside output does, as a
        // later row shows.
        QTest::newRow("the programs' output")
            << opened << QStringList{"output/round1-game1-try1-seat0-server.txt"} << false << true;
        QTest::newRow("a game started") << opened << QStringList{} << true << false;
        QTest::newRow("a file of someone else's") << opened << QStringList{"notes.txt"} << false << false;
        QTest::newRow("a folder in the output")
            << opened << QStringList{"output/kept/file.txt"} << false << false;
        QTest::newRow("an unknown folder") << opened << QStringList{"mine/file.txt"} << false << false;
    }
    void a_folder_is_removed_only_with_nothing_but_rokals_files()
    {
        QFETCH(QStringList, atRun);
        QFETCH(QStringList, later);
        QFETCH(bool, gameStarted);
        QFETCH(bool, removed);
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("Cup"));
        MadeFolder made;
        made.made(folder);
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("Cup")));
        for (const QString &name : atRun)
            makeFile(folder + QLatin1Char('/') + name);
        // Has to come between the two groups of files: those in later must not exist yet when it
        // is called.
        made.noteWritten();
        for (const QString &name : later)
            makeFile(folder + QLatin1Char('/') + name);
        if (gameStarted)
            made.keep();
        QCOMPARE(made.removeUnlessKept(), removed);
        QCOMPARE(QFileInfo::exists(folder), !removed);
        // Asked again, it does nothing more.
        QVERIFY(!made.removeUnlessKept());
    }
};

QTEST_GUILESS_MAIN(TestMadeFolder)
#include "tst_made_folder.moc"
