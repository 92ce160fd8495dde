/*
 * Runs rokal-cli once as a child process, follows the lines it prints and breaks the run on demand
 * with a kill or a full disk. runStretch polls every 20 ms: it hands complete output lines to
 * StretchWatch, which records settled games in the shared Stretch and starts a timer once enough
 * have settled; then it makes the interruption if that is due, and reaps orphans. The remaining
 * functions search /proc for processes that outlive a run. becomeSubreaper has to come before the
 * run, because reapOrphans sees just the caller's own children.
 */
#include "soakrun.h"

#include "ownprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// rokal-cli's lines, as it prints them: "[3/40] <date> - [1:3] Starting Round 1 Game 3 of 40 Try 1".
const QRegularExpression startLine(QStringLiteral("Starting Round (\\d+) Game (\\d+) of \\d+ Try \\d+$"));
// Groups 1 and 2 hold the round and game of an ended game, groups 3 and 4 those of an abandoned
// one; keyOf and take tell the two apart by which groups are empty.
const QRegularExpression settleLine(QStringLiteral(
    "(?:Ending Round (\\d+) Game (\\d+) of \\d+ Try \\d+|Game Abandoned Round (\\d+) Game (\\d+) "
    "of \\d+ Try \\d+)$"));
constexpr int firstLinesKept = 3;
constexpr int pollMs = 20;

GameKey keyOf(const QRegularExpressionMatch &match)
{
    const int first = match.captured(1).isEmpty() ? 3 : 1;
    return match.captured(first) + QLatin1Char(':') + match.captured(first + 1);
}

// Keeps references to the plan and the stretch, so both must outlive it.
class StretchWatch
{
public:
    StretchWatch(const StretchPlan &plan, Stretch &stretch) : m_plan(plan), m_stretch(stretch) {}

    void take(const QString &line)
    {
        if (m_stretch.firstLines.size() < firstLinesKept)
            m_stretch.firstLines.append(line);
        if (const QRegularExpressionMatch start = startLine.match(line); start.hasMatch()) {
            // A set, so a second try of the same game adds nothing; the entry goes when the game
            // settles.
            m_stretch.unsettled.insert(keyOf(start));
            return;
        }
        const QRegularExpressionMatch settle = settleLine.match(line);
        if (!settle.hasMatch())
            return;
        const GameKey key = keyOf(settle);
        m_stretch.unsettled.remove(key);
        m_stretch.settled.append(key);
        if (!settle.captured(3).isEmpty())
            m_stretch.givenUp.insert(key);
        // A failed reading is stored as 0 rather than skipped, so that residentKiB stays in step
        // with settled, index by index.
        m_stretch.residentKiB.append(residentKiB(m_stretch.pid).value_or(0));
        // The timer starts once, at the first settled game that reaches the count. With
        // settledBefore 200 and afterGames 230, that is the 30th game settled in this stretch.
        if (m_plan.interruption && !m_due.isValid() &&
            m_plan.settledBefore + m_stretch.settled.size() >= m_plan.interruption->afterGames)
            m_due.start();
    }

    // Makes the interruption once its delay has passed.
    void interruptWhenDue()
    {
        // m_due is valid only if the plan has an interruption, so this test must come before
        // interruption is dereferenced.
        if (!m_due.isValid() || m_done || m_due.elapsed() < m_plan.interruption->delayMs)
            return;
        m_done = true;
        // The signal goes to rokal-cli's pid alone and not to its session, so its children may
        // live on as orphans.
        if (m_plan.interruption->kind == Interruption::Kind::Kill) {
            ::kill(pid_t(m_stretch.pid), SIGKILL);
            m_stretch.killed = true;
        } else {
            m_stretch.diskFilled = fillDisk(m_plan.fillerPath);
        }
    }

private:
    const StretchPlan &m_plan;
    Stretch &m_stretch;
    QElapsedTimer m_due;
    bool m_done = false;
};

// A stat file that cannot be opened counts as a zombie too: the process ended between the listing
// of /proc and this read.
bool isZombie(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // "pid (comm) S ...": the name may hold blanks and brackets, so the state follows the last ')'.
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// Gives -1, which is no session id, when the process has gone. Split at blanks, "S 1 500 500" has
// the session at index 3.
qint64 sessionOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // After the state: ppid, pgrp, session.
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(3).toLongLong();
}

// Reaps every orphan that ended as the soak's child, leaving rokal-cli itself to QProcess.
void reapOrphans(qint64 spare)
{
    for (;;) {
        siginfo_t info{};
        // WNOWAIT looks at an ended child without reaping it. If that child is spare, its exit
        // status is left for QProcess to collect, and other orphans wait for a later call.
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0 ||
            info.si_pid == spare)
            return;
        ::waitpid(info.si_pid, nullptr, 0);
    }
}

} // namespace

Stretch runStretch(const StretchPlan &plan)
{
    Stretch stretch;
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), plan.workDir + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), plan.workDir + QStringLiteral("/home/.config"));
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(plan.workDir);
    // Runs in the child between fork and exec. Descendants inherit the session, which lets
    // processesLeft find them by it even when their program lies elsewhere.
    cli.setChildProcessModifier([] { ::setsid(); });
    QElapsedTimer clock;
    clock.start();
    cli.start(plan.program, plan.arguments);
    // After a failed start, pid stays 0 and exitCode stays -1, with the reason in errors.
    if (!cli.waitForStarted()) {
        stretch.errors = cli.errorString();
        return stretch;
    }
    stretch.pid = cli.processId();
    StretchWatch watch(plan, stretch);
    QByteArray pending;
    for (bool running = true; running;) {
        // Output is read after the wait, so the last round still collects what was printed just
        // before the exit.
        running = !cli.waitForFinished(pollMs);
        pending += cli.readAllStandardOutput();
        // A chunk may end in the middle of a line; the rest stays in pending until its newline
        // arrives.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            watch.take(QString::fromUtf8(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
        if (running)
            watch.interruptWhenDue();
        reapOrphans(stretch.pid);
    }
    stretch.errors = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    // For a crashed process QProcess puts the signal's number in exitCode(), so a kill -9 gives
    // exitCode -1 and signal 9.
    const bool normal = cli.exitStatus() == QProcess::NormalExit;
    stretch.exitCode = normal ? cli.exitCode() : -1;
    stretch.signal = normal ? 0 : cli.exitCode();
    stretch.wallNs = clock.nsecsElapsed();
    return stretch;
}

bool fillDisk(const QString &path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1 << 16, 'x');
    // Without flush, write would succeed into QFile's buffer and the full disk would go unnoticed.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // The last bytes too, so that no write of Rokal's can fit.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
    return true;
}

QStringList processesLeft(const QString &folder, const QList<qint64> &sessions)
{
    QStringList left;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.isEmpty() || !pid.at(0).isDigit() || pid == self || isZombie(pid))
            continue;
        const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        // The added slash keeps a folder such as /tmp/soak from matching /tmp/soak2. If the exe
        // link cannot be read, program is empty and the session alone decides.
        if (!program.startsWith(folder + QLatin1Char('/')) && !sessions.contains(sessionOf(pid)))
            continue;
        left.append(pid + QLatin1Char(' ') + QFileInfo(program).fileName());
    }
    return left;
}

QStringList waitForNoProcessesLeft(const QString &folder, const QList<qint64> &sessions, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    QStringList left = processesLeft(folder, sessions);
    while (!left.isEmpty() && clock.elapsed() < waitMs) {
        QThread::msleep(pollMs);
        // No child has pid 0, so this spares none. It must not run while a QProcess still waits
        // for its child's exit status.
        reapOrphans(0);
        left = processesLeft(folder, sessions);
    }
    return left;
}

void becomeSubreaper()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}
