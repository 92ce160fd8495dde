#include "runner/process/programarguments.h"

#include <QProcess>
#include <QtTest>

// rokal --help and --version answer on the terminal and exit, with no display needed.
class TestProgramArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questions_are_answered_data();
    void questions_are_answered();
    void other_arguments_open_the_window_data();
    void other_arguments_open_the_window();
    void program_answers_without_a_display_data();
    void program_answers_without_a_display();
};

void TestProgramArguments::questions_are_answered_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("starts");
    const QString version = QStringLiteral("rokal %1.%2.%3\n")
                                .arg(ROKAL_VERSION_MAJOR)
                                .arg(ROKAL_VERSION_MINOR)
                                .arg(ROKAL_VERSION_PATCH);
    QTest::newRow("--help") << QStringList{"rokal", "--help"} << "Usage: rokal";
    QTest::newRow("-h") << QStringList{"rokal", "-h"} << "Usage: rokal";
    QTest::newRow("--version") << QStringList{"rokal", "--version"} << version;
    QTest::newRow("-v") << QStringList{"rokal", "-v"} << version;
    QTest::newRow("after a Qt option")
        << QStringList{"rokal", "-platform", "offscreen", "--version"} << version;
}

void TestProgramArguments::questions_are_answered()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, starts);
    const std::optional<TerminalAnswer> answer = terminalAnswer(arguments);
    QVERIFY(answer);
    QVERIFY2(answer->text.startsWith(starts), qPrintable(answer->text));
    QVERIFY(answer->text.endsWith('\n'));
    QCOMPARE(answer->exitCode, 0);
}

void TestProgramArguments::other_arguments_open_the_window_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList{"rokal"};
    QTest::newRow("Qt's own") << QStringList{"rokal", "-platform", "offscreen"};
    QTest::newRow("the program's name alone is no question") << QStringList{"--help"};
    QTest::newRow("near miss") << QStringList{"rokal", "--helps"};
}

void TestProgramArguments::other_arguments_open_the_window()
{
    QFETCH(QStringList, arguments);
    QVERIFY(!terminalAnswer(arguments));
}

void TestProgramArguments::program_answers_without_a_display_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("help") << "--help" << QByteArray("Usage: rokal");
    QTest::newRow("version") << "--version" << QByteArray("rokal ");
}

void TestProgramArguments::program_answers_without_a_display()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, starts);
    QProcess rokal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    rokal.setProcessEnvironment(environment);
    rokal.start(QStringLiteral(ROKAL_PROGRAM), {argument});
    QVERIFY(rokal.waitForFinished(30000));
    QCOMPARE(rokal.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rokal.exitCode(), 0);
    QVERIFY(rokal.readAllStandardOutput().startsWith(starts));
    QCOMPARE(rokal.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(TestProgramArguments)
#include "tst_program_arguments.moc"
