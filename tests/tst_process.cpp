/*
 * Runs real shell commands through startOpened() and startProcess() and checks what a
 * ProcessHandle reports from the start of a process to its release. The exit code reads
 * STILL_ACTIVE until the process ends and can then be read repeatedly; TerminateProcess() forces
 * the end, and CloseHandle() or assigning over the handle lets go of the process and clears its
 * whole group. Tests that release a handle therefore note the group id first, as the handle cannot
 * give it afterwards. Failed starts and releases are also checked for children left behind. Most
 * scripts report through files in a temporary directory, which are read only after waitForExit()
 * has succeeded.
 */
#include "runner/process/process.h"

#include "support/processfixture.h"

#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// No child is left, running or unreaped, apart from the watcher that guards started groups.
bool hasNoChildren()
{
    return childProcesses().isEmpty();
}

// Points one of this program's standard streams at a file while it lives.
class RedirectedStream
{
public:
    // The original stream is duplicated before dup2 replaces it, or there would be nothing to go
    // back to. Afterwards the stream number itself refers to the file, so the extra descriptor can
    // be closed. A process started meanwhile inherits the file under the usual number.
    RedirectedStream(int stream, const QString &path) : m_stream(stream), m_saved(::dup(stream))
    {
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, stream);
        ::close(file);
    }
    // Puts the original back and drops the saved duplicate. Children already started have their
    // own copies of the descriptors and keep writing to the file.
    ~RedirectedStream()
    {
        ::dup2(m_saved, m_stream);
        ::close(m_saved);
    }
    // A copy would restore the stream and close the same saved descriptor a second time.
    RedirectedStream(const RedirectedStream &) = delete;
    RedirectedStream &operator=(const RedirectedStream &) = delete;

private:
    int m_stream = -1;
    // Duplicate of the original stream, owned by this object until the destructor has put it back.
    int m_saved = -1;
};

} // namespace

// Has no fields: every test starts its own processes and uses its own fixtures. Slots ending in
// _data supply the rows for the test of the same name.
class TestProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_in_its_working_directory_without_moving_ours_data();
    void runs_in_its_working_directory_without_moving_ours();
    void program_is_looked_for_in_the_working_directory_then_the_path();
    void quoted_arguments_arrive_as_words();
    void failures_are_reported_and_start_nothing_data();
    void failures_are_reported_and_start_nothing();
    void exit_code_reads_still_active_until_the_end_data();
    void exit_code_reads_still_active_until_the_end();
    void terminate_stops_a_process_that_ignores_sigterm_and_reads_0();
    void terminate_keeps_the_code_of_a_process_that_ended_by_itself();
    void release_leaves_nothing_of_the_group_data();
    void release_leaves_nothing_of_the_group();
    void standard_streams_are_null_input_and_our_own_output();
    void wait_for_exit_ends_at_the_exit_or_the_deadline();
    void unusable_handles_report_still_active_data();
    void unusable_handles_report_still_active();
    void a_moved_handle_keeps_the_process();
};

void TestProcess::runs_in_its_working_directory_without_moving_ours_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("given directory") << true;
    QTest::newRow("empty directory keeps ours") << false;
}

void TestProcess::runs_in_its_working_directory_without_moving_ours()
{
    QFETCH(bool, given);
    ProcessFixture fixture;
    // A second directory for the result, so that the output path is absolute and works in both
    // rows, and nothing is written into our own directory when none is given.
    ProcessFixture output;
    const QString ours = QDir::currentPath();
    // Canonical because pwd -P prints the path with symbolic links resolved; a temporary directory
    // reached through a link would otherwise not match.
    const QString expected = QFileInfo(given ? fixture.path() : ours).canonicalFilePath();

    ProcessHandle handle =
        startOpened(QStringLiteral("sh -c 'pwd -P > \"$0\"' ") + output.filePath("pwd.txt"),
                    given ? fixture.path() : QString());
    QVERIFY(handle.isValid());
    QVERIFY(handle.waitForExit(10000));
    QCOMPARE(handle.GetExitCodeProcess(), 0);
    QCOMPARE(QString::fromLocal8Bit(output.read("pwd.txt")), expected);
    // The directory may be changed only in the child; a change in this process would move every
    // later relative path.
    QCOMPARE(QDir::currentPath(), ours);
}

void TestProcess::program_is_looked_for_in_the_working_directory_then_the_path()
{
    ProcessFixture fixture;
    // A program of the working directory wins over one of the same name on the PATH.
    fixture.writeScript("ls", "echo local > found.txt");
    // A name with a slash is taken relative to the given working directory and not to ours, where
    // no such file is expected.
    fixture.writeScript("tools/helper", "echo relative > found.txt");

    const QList<QPair<QString, QByteArray>> cases{
        {QStringLiteral("ls"), "local"},
        {QStringLiteral("tools/helper"), "relative"},
        {QStringLiteral("sh -c 'echo path > found.txt'"), "path"},
    };
    // The cases share found.txt, and each run truncates it, so the text shows which program ran
    // last. The third case finds no sh in the fixture and falls back to the PATH.
    for (const auto &[commandLine, expected] : cases) {
        ProcessHandle handle = startOpened(commandLine, fixture.path());
        QVERIFY2(handle.isValid(), qPrintable(commandLine));
        QVERIFY(handle.waitForExit(10000));
        QCOMPARE(handle.GetExitCodeProcess(), 0);
        // The echo ends its line with a newline and the expected text has none, so this relies on
        // read() dropping it.
        QCOMPARE(fixture.read("found.txt"), expected);
    }
}

void TestProcess::quoted_arguments_arrive_as_words()
{
    ProcessFixture fixture;
    // "$@" hands on the words exactly as they were split, and the brackets make spaces and empty
    // words visible.
    fixture.writeScript("args", "for a in \"$@\"; do echo \"[$a]\"; done > words.txt");

    // Six words have to arrive. Quotes and backslashes group characters and are then removed, ''
    // remains as an empty word, and $HOME and * stay as written because no shell expands them.
    ProcessHandle handle =
        startOpened(QStringLiteral(R"(args 'a b' "c\"d" e\ f '' $HOME *)"), fixture.path());
    QVERIFY(handle.isValid());
    QVERIFY(handle.waitForExit(10000));
    QCOMPARE(fixture.read("words.txt"), QByteArray("[a b]\n[c\"d]\n[e f]\n[]\n[$HOME]\n[*]"));
}

// An empty directory stands for the fixture's own directory, and another is taken inside it. The
// reason is a piece of text that the error must contain in any case of letters.
void TestProcess::failures_are_reported_and_start_nothing_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no such program") << "no-such-bot-anywhere -x"
                                     << ""
                                     << "no-such-bot-anywhere";
    QTest::newRow("no such path") << "./missing"
                                  << ""
                                  << "does not exist";
    QTest::newRow("not executable") << "./plain.txt"
                                    << ""
                                    << "is not executable";
    QTest::newRow("a directory as program") << "./sub"
                                            << ""
                                            << "is not a file";
    QTest::newRow("not a program format") << "./garbage"
                                          << ""
                                          << "format";
    QTest::newRow("missing working directory") << "sh -c true"
                                               << "nowhere"
                                               << "does not exist";
    QTest::newRow("working directory is a file") << "sh -c true"
                                                 << "plain.txt"
                                                 << "is not a directory";
    QTest::newRow("unterminated quote") << "sh -c 'true"
                                        << ""
                                        << "unterminated single quote";
    QTest::newRow("empty command line") << "  "
                                        << ""
                                        << "empty";
    QTest::newRow("empty program name") << "'' x"
                                        << ""
                                        << "empty";
}

void TestProcess::failures_are_reported_and_start_nothing()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, directory);
    QFETCH(QString, reason);

    ProcessFixture fixture;
    // Created without execute permission, which makes it the program that cannot be run and also
    // the working directory that is not one.
    QFile plain(fixture.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(fixture.path()).mkdir("sub"));
    QFile garbage(fixture.filePath("garbage"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // Neither a script with a #! line nor an ELF image, so the file passes the checks for
    // existence and permission and fails only when it is executed.
    garbage.write(QByteArray(64, '\x7f'));
    // Closed before it is started, since Linux refuses to execute a file that is open for writing,
    // and that would be a different error from the one expected.
    garbage.close();
    garbage.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    QString error;
    const QString workingDirectory = directory.isEmpty() ? fixture.path() : fixture.filePath(directory);
    QVERIFY(!startProcess(commandLine, workingDirectory, &error).has_value());
    // The message must quote the whole command line as well as the reason, so that it can be
    // understood without its context.
    QVERIFY2(error.contains(commandLine), qPrintable(error));
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    // A start that fails late, as with the garbage file, must also have reaped any child made on
    // the way.
    QVERIFY(hasNoChildren());
}

void TestProcess::exit_code_reads_still_active_until_the_end_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("exit 3") << "sh -c 'exit 3'" << 0 << 3;
    QTest::newRow("exit 0") << "sh -c 'exit 0'" << 0 << 0;
    // A death by signal is reported as 128 plus the signal number, as shells do it: SIGTERM is 15,
    // so 143.
    QTest::newRow("killed by another hand") << "sleep 60" << SIGTERM << 128 + SIGTERM;
}

void TestProcess::exit_code_reads_still_active_until_the_end()
{
    QFETCH(QString, commandLine);
    QFETCH(int, signal);
    QFETCH(int, exitCode);

    ProcessHandle handle = startOpened(commandLine, QString());
    QVERIFY(handle.isValid());
    // A signal of 0 marks the rows that end by themselves. They are not checked for STILL_ACTIVE,
    // because they may be over before the first look.
    if (signal != 0) {
        QCOMPARE(handle.GetExitCodeProcess(), STILL_ACTIVE);
        ::kill(static_cast<pid_t>(handle.pid()), signal);
    }
    QTRY_COMPARE_WITH_TIMEOUT(handle.GetExitCodeProcess(), exitCode, 10000);
    // Reading it again must not lose it: the process is only peeked at until it is released.
    QCOMPARE(handle.GetExitCodeProcess(), exitCode);
}

void TestProcess::terminate_stops_a_process_that_ignores_sigterm_and_reads_0()
{
    ProcessFixture fixture;
    // Ignored signals stay ignored in the programs a shell starts, so neither the loop nor its
    // sleep reacts to SIGTERM, and only SIGKILL can end them.
    fixture.writeScript("stubborn", "trap '' TERM INT HUP\nwhile :; do sleep 1; done");
    ProcessHandle handle = startOpened("stubborn", fixture.path());
    QVERIFY(handle.isValid());
    const auto group = static_cast<pid_t>(handle.pid());
    QCOMPARE(handle.GetExitCodeProcess(), STILL_ACTIVE);

    handle.TerminateProcess();
    // Read at once, without waiting, so the end must be settled when TerminateProcess() returns.
    // The code is 0 and not the 137 that 128 plus SIGKILL would give.
    QCOMPARE(handle.GetExitCodeProcess(), 0);
    handle.CloseHandle();
    QVERIFY(!handle.isValid());
    // Polled, because the members of a killed group may take a moment to disappear.
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), 10000);
}

void TestProcess::terminate_keeps_the_code_of_a_process_that_ended_by_itself()
{
    ProcessHandle handle = startOpened("sh -c 'exit 5'", QString());
    QVERIFY(handle.waitForExit(10000));
    // The process is already over, so its own code 5 must not be replaced by the 0 of a forced
    // end.
    handle.TerminateProcess();
    QCOMPARE(handle.GetExitCodeProcess(), 5);
}

// The rows differ in who is alive at the release: only a child, leader and child together, or a
// grandchild that ignores the polite signals. A shell running a script has no job control, so its
// background processes stay in the group of the leader.
void TestProcess::release_leaves_nothing_of_the_group_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("leaderExits");

    QTest::newRow("leader exits, child left behind") << QByteArray("sleep 60 &\nexit 0") << true;
    QTest::newRow("leader and child running") << QByteArray("sleep 60 &\nsleep 60") << false;
    QTest::newRow("child of a child ignoring signals")
        << QByteArray("sh -c \"trap '' TERM HUP; sleep 60\" &\nwait") << false;
}

void TestProcess::release_leaves_nothing_of_the_group()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, leaderExits);

    ProcessFixture fixture;
    fixture.writeScript("launcher", script);
    ProcessHandle handle = startOpened("./launcher", fixture.path());
    QVERIFY(handle.isValid());
    const auto group = static_cast<pid_t>(handle.pid());
    // The process must lead its own group. Its pid can then address all its descendants in that
    // group, and a signal to the group does not hit this test program.
    QCOMPARE(::getpgid(group), group);
    if (leaderExits)
        QVERIFY(handle.waitForExit(10000));
    // Without a live member left behind, the release would have nothing to prove.
    QTRY_VERIFY_WITH_TIMEOUT(groupHasLiveMember(group), 10000);

    // In the first row the leader has already exited, so the release has to clear the group even
    // though there is no leader left to stop.
    handle.CloseHandle();
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), 10000);
    QVERIFY(hasNoChildren());
}

// Each stream gets 1048576 bytes, sixteen times the usual 64 KiB of a Linux pipe. If the output
// went into an unread pipe, the script would block and the wait would time out.
void TestProcess::standard_streams_are_null_input_and_our_own_output()
{
    ProcessFixture fixture;
    // A megabyte each way would fill a pipe that nobody reads many times over.
    fixture.writeScript("chatty", "readlink /proc/$$/fd/0 > input.txt\n"
                                  "head -c 1048576 /dev/zero\n"
                                  "head -c 1048576 /dev/zero >&2");
    // Declared outside the block, so that the process outlives the redirection. Our own streams
    // are back before the test macros print anything, while the child keeps the files it
    // inherited.
    ProcessHandle handle;
    {
        RedirectedStream out(STDOUT_FILENO, fixture.filePath("out.bin"));
        RedirectedStream err(STDERR_FILENO, fixture.filePath("err.bin"));
        handle = startOpened("chatty", fixture.path());
    }
    QVERIFY(handle.isValid());
    QVERIFY(handle.waitForExit(20000));
    QCOMPARE(handle.GetExitCodeProcess(), 0);
    // The script reads the link of its own descriptor 0, so this names what standard input was
    // really opened on.
    QCOMPARE(fixture.read("input.txt"), QByteArray("/dev/null"));
    QCOMPARE(QFileInfo(fixture.filePath("out.bin")).size(), 1048576);
    QCOMPARE(QFileInfo(fixture.filePath("err.bin")).size(), 1048576);
}

void TestProcess::wait_for_exit_ends_at_the_exit_or_the_deadline()
{
    ProcessHandle running = startOpened("sleep 60", QString());
    QVERIFY(running.isValid());
    // Reaching the deadline gives false and must leave the process running, as the next line
    // confirms.
    QVERIFY(!running.waitForExit(100));
    QCOMPARE(running.GetExitCodeProcess(), STILL_ACTIVE);
    // A wait of 0 is a single look at the process: false while it runs, and true after it has
    // ended, as for the quick one below.
    QVERIFY(!running.waitForExit(0));

    ProcessHandle quick = startOpened("sleep 0.2", QString());
    QVERIFY(quick.waitForExit(20000));
    QCOMPARE(quick.GetExitCodeProcess(), 0);
    QVERIFY(quick.waitForExit(0));
}

// Several of these are dangerous if passed on to kill(): 0 means our own group and -1 every
// process we may signal. The last, 2 to the power of 40, does not fit a 32-bit pid_t and would be
// cut down to 0.
void TestProcess::unusable_handles_report_still_active_data()
{
    QTest::addColumn<qint64>("pid");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-1);
    QTest::newRow("init, not our child") << qint64(1);
    QTest::newRow("ourselves") << qint64(::getpid());
    QTest::newRow("beyond any pid") << (qint64(1) << 40);
}

void TestProcess::unusable_handles_report_still_active()
{
    QFETCH(qint64, pid);
    ProcessHandle handle = ProcessHandle::OpenProcess(pid);
    QVERIFY(!handle.isValid());
    QCOMPARE(handle.GetExitCodeProcess(), STILL_ACTIVE);
    QVERIFY(!handle.waitForExit(20));
    // Has to do nothing on an invalid handle. In the row with our own pid, a signal sent here
    // would end the test program itself.
    handle.TerminateProcess();
    handle.CloseHandle();
    QCOMPARE(handle.GetExitCodeProcess(), STILL_ACTIVE);
}

void TestProcess::a_moved_handle_keeps_the_process()
{
    ProcessHandle first = startOpened("sh -c 'exit 4'", QString());
    // Noted before the move, after which the first handle no longer holds the process.
    const qint64 pid = first.pid();
    ProcessHandle second = std::move(first);
    QVERIFY(!first.isValid());
    QCOMPARE(second.pid(), pid);
    QVERIFY(second.waitForExit(10000));
    QCOMPARE(second.GetExitCodeProcess(), 4);

    ProcessHandle third = startOpened("sleep 60", QString());
    // The group is noted while the handle still refers to the sleeping process, since the
    // assignment below replaces it.
    const auto group = static_cast<pid_t>(third.pid());
    // Assigning over a handle releases the process it held.
    third = std::move(second);
    QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(group), 10000);
    // The exit code 4 has survived two moves, so moving a handle neither reaps the process nor
    // loses its result.
    QCOMPARE(third.GetExitCodeProcess(), 4);
}

// A QCoreApplication without a display is enough here, and its event loop serves the polling
// waits.
QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
