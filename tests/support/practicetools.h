#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Helpers for tests that play real games against the practice server and bot (tools/).
//
//     const quint16 port = freeLoopbackPort();
//     ChildProcess server(practiceServerPath(),
//                         {"--address", "127.0.0.1", "--port", QString::number(port), "--pace", "0"});
//     QVERIFY(server.start());
//     ...
//     QTRY_VERIFY_WITH_TIMEOUT(server.finished(), 10000);
//     QCOMPARE(server.exitCode(), 0);
//
// Every ChildProcess runs in a process group of its own and takes that whole group down
// when it goes out of scope, so a failing test leaves no server, bot, or bot's child behind.

// Full paths of the built practice programs.
QString practiceServerPath();
QString practiceBotPath();

// The quoted form of a path on a command line, so blanks in it stay one word.
inline QString quotedPath(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// A TCP port on 127.0.0.1 that was free a moment ago: bound, read and released.
quint16 freeLoopbackPort();

class ChildProcess
{
public:
    ChildProcess(const QString &program, const QStringList &arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts the program and waits until it runs; false (with the reason in the test log)
    // when it cannot be started.
    bool start();

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // True once the program has ended of itself, normally or by a crash.
    bool finished() const { return m_started && m_process.state() == QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    qint64 processId() const { return m_pid; }
    // Everything the program has written to stderr so far.
    QByteArray errorOutput();
    // Stops the program and its process group now, waiting until it has gone.
    void stop();

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_errors;
    qint64 m_pid = 0;
    bool m_started = false;
};
