/*
 * Starts and stops the processes of one game try and reports their exits, with the slot number as
 * the index into each array. setOutput() has to come before start() for output to be captured,
 * because start() opens the slot's file first and hands its descriptor to the new process. Both
 * the ExitWatch signals and the queued checks of watch() lead to checkExit(), which emits exited()
 * at most once per slot.
 */
#include "runner/game/gameprocesses.h"

#include "runner/process/exitwatch.h"
#include "runner/process/outputcapture.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// A configured bot's name as part of a file name: letters, digits, '.', '-' and '_' only.
QString fileNamePart(const QString &name)
{
    // The + turns a whole run of other characters into one underscore: "My Bot (v2)" becomes
    // "My_Bot_v2_". Two names may end up alike, but captureOutput() also puts the seat number into
    // the file name.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]+"));
    QString part = name;
    part.replace(unsafe, QStringLiteral("_"));
    return part.left(64);
}

} // namespace

GameProcesses::GameProcesses(QObject *parent) : QObject(parent)
{}

GameProcesses::~GameProcesses()
{
    stopAll();
}

void GameProcesses::setOutput(const QString &folder, const QString &tryName)
{
    m_folder = folder;
    m_tryName = tryName;
}

bool GameProcesses::start(int slot, const QString &commandLine, const QString &directory, const QString &name,
                          QString *error)
{
    // A negative slot becomes a huge index, so at() throws for it as it does for a slot past the
    // end.
    const auto index = static_cast<size_t>(slot);
    m_who.at(index) = slot == kServerSlot ? QStringLiteral("the server")
                                          : QStringLiteral("seat %1 (bot \"%2\")").arg(slot).arg(name);
    const std::optional<qint64> pid = startProcess(commandLine, directory, error, captureOutput(slot, name));
    // Only the program keeps the pipe's writing end open, so its end is seen.
    if (m_output.at(index))
        m_output.at(index)->closeWriteEnd();
    if (!pid)
        return false;
    lPID.at(index) = *pid;
    hProc.at(index) = ProcessHandle::OpenProcess(*pid);
    auto exit = std::make_unique<ExitWatch>(hProc.at(index).exitDescriptor());
    // A slot started before watch() stays quiet until then; one started during the watch is
    // watched from here on.
    exit->setEnabled(m_watching);
    connect(exit.get(), &ExitWatch::mayHaveEnded, this, [this, slot] { checkExit(slot); });
    m_exits.at(index) = std::move(exit);
    return true;
}

// Returns the descriptor the program is to write to, or -1 for no capture. A file that cannot be
// opened is announced by signal and does not stop the start.
int GameProcesses::captureOutput(int slot, const QString &name)
{
    if (m_folder.isEmpty())
        return -1;
    const QString file = QStringLiteral("%1-seat%2-%3.txt").arg(m_tryName).arg(slot).arg(fileNamePart(name));
    QDir().mkpath(m_folder);
    auto capture = std::make_unique<OutputCapture>();
    QString error;
    if (!capture->open(QDir(m_folder).filePath(file), &error)) {
        Q_EMIT outputUnavailable(slot, error);
        return -1;
    }
    // Fetched before the move below, which leaves capture null.
    const int fd = capture->writeEnd();
    m_output.at(static_cast<size_t>(slot)) = std::move(capture);
    return fd;
}

void GameProcesses::watch()
{
    m_watching = true;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (const auto &exit = m_exits.at(static_cast<size_t>(slot)))
            exit->setEnabled(true);
        // One that ended before the watch began is reported from the event loop, as any other.
        QMetaObject::invokeMethod(
            this, [this, slot] { checkExit(slot); }, Qt::QueuedConnection);
    }
}

void GameProcesses::stopWatching()
{
    m_watching = false;
    for (const std::unique_ptr<ExitWatch> &exit : m_exits)
        if (exit)
            exit->setEnabled(false);
}

// The signal says only that the process may have ended, so the exit code decides. Slots without a
// valid process are dropped here, which lets watch() queue a check for every slot. m_watching is
// tested again because a queued check can run after stopWatching().
void GameProcesses::checkExit(int slot)
{
    ProcessHandle &process = handle(slot);
    const auto index = static_cast<size_t>(slot);
    if (!m_watching || !process.isValid() || m_exitReported.at(index) ||
        process.GetExitCodeProcess() == STILL_ACTIVE)
        return;
    // Set before the signal, so a check made from inside the receiver does not report the same
    // exit again.
    m_exitReported.at(index) = true;
    // The receiver may stop the watch, and with it the game.
    Q_EMIT exited(slot, process.exitDescription());
}

std::vector<ProcessHandle> GameProcesses::takeHandles()
{
    stopWatching();
    std::vector<ProcessHandle> handles;
    for (ProcessHandle &process : hProc)
        handles.push_back(std::move(process));
    return handles;
}

void GameProcesses::stopAll()
{
    // The watch goes off before the kills, so processes ended here are not reported as having
    // exited by themselves.
    stopWatching();
    for (ProcessHandle &process : hProc)
        process.TerminateProcess();
    ProcessHandle::closeAll(hProc);
    releaseOutput();
}

void GameProcesses::releaseOutput()
{
    for (std::unique_ptr<OutputCapture> &capture : m_output)
        capture.reset();
}
