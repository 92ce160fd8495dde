/*
 * Checks when the program answers on the terminal instead of opening its window, and what it says
 * there. Some tests call terminalAnswer and missingDisplayAnswer directly, with arguments and an
 * environment made up in their rows. The others run the built program, ROKAL_PROGRAM, as a child
 * with a changed copy of this process's environment, and look at its output and how it ended. A
 * question is answered on standard output with exit code 0, while a missing display gives one line
 * on standard error and exit code 1.
 */
#include "runner/process/programarguments.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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
    void the_window_refuses_a_settings_file_too_large_and_leaves_it();
};

void TestProgramArguments::questions_are_answered_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("starts");
    // Built from the version macros, so a new version needs no change here. The newline is part of
    // the expected start, so nothing may follow the patch number on its line.
    const QString version = QStringLiteral("rokal %1.%2.%3\n")
                                .arg(ROKAL_VERSION_MAJOR)
                                .arg(ROKAL_VERSION_MINOR)
                                .arg(ROKAL_VERSION_PATCH);
    QTest::newRow("--help") << QStringList{"rokal", "--help"} << "Usage: rokal";
    QTest::newRow("-h") << QStringList{"rokal", "-h"} << "Usage: rokal";
    QTest::newRow("--version") << QStringList{"rokal", "--version"} << version;
    QTest::newRow("-v") << QStringList{"rokal", "-v"} << version;
    // The question must be found behind other options and their values, not only as the first
    // argument.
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
    // The first entry is the program's own name and is no argument, even when it reads like one.
    QTest::newRow("the program's name alone is no question") << QStringList{"--help"};
    // Arguments are compared whole: --helps begins with --help but asks nothing.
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
    // Only the word before the number is compared, as the direct test above covers the number
    // itself.
    QTest::newRow("version") << "--version" << QByteArray("rokal ");
}

void TestProgramArguments::program_answers_without_a_display()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, starts);
    QProcess rokal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Any of these three may be set where the tests run, and would give the child a display or a
    // platform after all.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    rokal.setProcessEnvironment(environment);
    rokal.start(QStringLiteral(ROKAL_PROGRAM), {argument});
    QVERIFY(rokal.waitForFinished(30000));
    // QProcess gives a meaningful exit code only after a normal exit, so the status is checked
    // first.
    QCOMPARE(rokal.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rokal.exitCode(), 0);
    QVERIFY(rokal.readAllStandardOutput().startsWith(starts));
    // A complaint about the missing display would show up here, even if the answer itself were
    // right.
    QCOMPARE(rokal.readAllStandardError(), QByteArray());
}

void TestProgramArguments::without_a_display_the_window_says_what_to_do_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing") << QStringList{} << QStringList{"rokal"} << true;
    // A variable that is set but empty counts as no display.
    QTest::newRow("an empty display") << QStringList{"DISPLAY="} << QStringList{"rokal"} << true;
    QTest::newRow("X") << QStringList{"DISPLAY=:0"} << QStringList{"rokal"} << false;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{"rokal"} << false;
    QTest::newRow("a chosen platform")
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"rokal"} << false;
    // A platform named in the arguments is enough, even with nothing in the environment.
    QTest::newRow("-platform") << QStringList{} << QStringList{"rokal", "-platform", "vnc"} << false;
}

void TestProgramArguments::without_a_display_the_window_says_what_to_do()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    // Starts out empty, so nothing of the real environment can decide a row. Each pair is cut at
    // its first equals sign: DISPLAY=:0 gives DISPLAY and :0, and DISPLAY= gives an empty value.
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
    // Qt aborts the process when it finds no usable platform, which would be a crash exit; the
    // program has to notice the missing display before that.
    QCOMPARE(rokal.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rokal.exitCode(), 1);
    const QByteArray said = rokal.readAllStandardError();
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.endsWith('\n') && said.contains("rokal-cli") && said.contains("xvfb-run"),
             said.constData());
    QCOMPARE(rokal.readAllStandardOutput(), QByteArray());
}

void TestProgramArguments::the_window_refuses_a_settings_file_too_large_and_leaves_it()
{
    QTemporaryDir home;
    QVERIFY(home.isValid() && QDir(home.path()).mkpath(QStringLiteral("rokal")));
    const QString path = home.filePath(QStringLiteral("rokal/rokal.ini"));
    // An INI file that any reader takes, but larger than any settings file Rokal writes.
    const QByteArray text = "[config]\niNumBots=1\n; " + QByteArray(1024 * 1024, 'x') + "\n";
    {
        // The run of x alone is 1048576 bytes, so the text around it takes the file over the
        // limit. The block's end closes the file, which flushes it before the program starts.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    QProcess rokal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the program look for its settings under the temporary folder, not in the user's own.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    // With a platform chosen, the start gets past the display check and the box can open without a
    // screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    rokal.setProcessEnvironment(environment);
    rokal.start(QStringLiteral(ROKAL_PROGRAM), {});
    QVERIFY(rokal.waitForStarted(30000));
    QByteArray said;
    // The refusal waits in a box for the operator; what it says is on the terminal too.
    const QByteArray refusal = "rokal: Rokal cannot start: the settings file " +
                               QDir::toNativeSeparators(path).toLocal8Bit() +
                               " is larger than 1048576 bytes, which no settings file is.";
    // Each read empties the pipe's buffer and the message may arrive in pieces, so the pieces are
    // collected in said until the whole refusal is there.
    QTRY_VERIFY_WITH_TIMEOUT((said += rokal.readAllStandardError()).contains(refusal), 20000);
    // Nobody is there to close the box, so the program is killed, and its exit code says nothing
    // here. Waiting for its end makes sure that it can no longer write when the file is compared.
    rokal.kill();
    QVERIFY(rokal.waitForFinished(30000));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
}

// The guiless main creates a QCoreApplication, so the test program needs no display of its own.
QTEST_GUILESS_MAIN(TestProgramArguments)
#include "tst_program_arguments.moc"
