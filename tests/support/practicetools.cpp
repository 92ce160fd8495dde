#include "practicetools.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtDebug>

#include <csignal>
#include <unistd.h>

QString practiceServerPath()
{
    return QStringLiteral(ROKAL_TOOLS_DIR "/rokal-practice-server");
}

QString practiceBotPath()
{
    return QStringLiteral(ROKAL_TOOLS_DIR "/rokal-practice-bot");
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    // Stdout is let through, so a chatty program can never block on a full pipe; stderr is
    // kept for the test to read.
    m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start()
{
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        qWarning() << "cannot start" << m_process.program() << m_process.errorString();
        return false;
    }
    m_pid = m_process.processId();
    m_started = true;
    return true;
}

QByteArray ChildProcess::errorOutput()
{
    m_errors += m_process.readAllStandardError();
    return m_errors;
}

void ChildProcess::stop()
{
    if (!m_started)
        return;
    // The group outlives its leader while a child the program left behind is still in it.
    ::kill(-pid_t(m_pid), SIGKILL);
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(5000);
    m_started = false;
}
