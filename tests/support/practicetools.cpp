#include "practicetools.h"

#include "processfixture.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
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

namespace {

// The first port the system hands out for outgoing connections; 32768 when it cannot be read.
int ephemeralPortStart()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly))
        return 32768;
    bool ok = false;
    const int start = QString::fromLatin1(range.readAll())
                          .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                          .value(0)
                          .toInt(&ok);
    return ok && start > 11000 ? start : 32768;
}

bool portIsFree(int port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
}

} // namespace

quint16 freeLoopbackPort()
{
    // A port of the ephemeral range can be taken by any outgoing connection (a bot's, another
    // test's) between this probe and the server's listen, so the port comes from below it. The
    // few ports after it are free too, for the games that play at once from Server Port up.
    constexpr int kFollowing = 8;
    const int top = ephemeralPortStart() - kFollowing;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = QRandomGenerator::global()->bounded(10000, top);
        bool free = true;
        for (int k = 0; k <= kFollowing && free; ++k)
            free = portIsFree(port + k);
        if (free)
            return static_cast<quint16>(port);
    }
    return 0;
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

namespace {

// Whether a process of the group is in this test's session. The group outlives its leader while
// a child the program left behind is still in it; once the group is empty and the leader reaped,
// its number may be taken by any other program's new group, on a busy machine within seconds,
// and that group is not the test's to kill.
bool groupInThisSession(pid_t group)
{
    const QByteArray session = QByteArray::number(::getsid(0));
    for (const QString &pid : processIds()) {
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->fields.size() > 3 && stat->fields.at(2) == QByteArray::number(group) &&
            stat->fields.at(3) == session)
            return true;
    }
    return false;
}

} // namespace

void ChildProcess::stop()
{
    if (!m_started)
        return;
    // While the leader has not been reaped, its number cannot name another group.
    if (m_process.state() != QProcess::NotRunning || groupInThisSession(pid_t(m_pid)))
        ::kill(-pid_t(m_pid), SIGKILL);
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(5000);
    m_started = false;
}
