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
    void without_a_display_the_window_says_what_to_do_data();
    void without_a_display_the_window_says_what_to_do();
    void the_window_without_a_display_prints_one_line();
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

void TestProgramArguments::without_a_display_the_window_says_what_to_do_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing") << QStringList{} << QStringList{"rokal"} << true;
    QTest::newRow("an empty display") << QStringList{"DISPLAY="} << QStringList{"rokal"} << true;
    QTest::newRow("X") << QStringList{"DISPLAY=:0"} << QStringList{"rokal"} << false;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{"rokal"} << false;
    QTest::newRow("a chosen platform")
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"rokal"} << false;
    QTest::newRow("-platform") << QStringList{} << QStringList{"rokal", "-platform", "vnc"} << false;
}

void TestProgramArguments::without_a_display_the_window_says_what_to_do()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    QProcessEnvironment given;
    for (const QString &pair : environment)
        given.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    const std::optional<TerminalAnswer> answer = missingDisplayAnswer(arguments, given);
    QCOMPARE(answer.has_value(), refused);
    if (answer)
        QCOMPARE(answer->exitCode, 1);
}

void TestProgramArguments::the_window_without_a_display_prints_one_line()
{
    QProcess rokal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    rokal.setProcessEnvironment(environment);
    rokal.start(QStringLiteral(ROKAL_PROGRAM), {});
    QVERIFY(rokal.waitForFinished(30000));
    QCOMPARE(rokal.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rokal.exitCode(), 1);
    const QByteArray said = rokal.readAllStandardError();
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.endsWith('\n') && said.contains("rokal-cli") && said.contains("xvfb-run"),
             said.constData());
    QCOMPARE(rokal.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestProgramArguments)
#include "tst_program_arguments.moc"
