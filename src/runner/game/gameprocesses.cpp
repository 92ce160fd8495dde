#include "runner/game/gameprocesses.h"

#include "runner/process/outputcapture.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// How often the processes are looked at for one that has exited.
constexpr int kWatchMs = 50;

// A configured bot's name as part of a file name: letters, digits, '.', '-' and '_' only.
QString fileNamePart(const QString &name)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]+"));
    QString part = name;
    part.replace(unsafe, QStringLiteral("_"));
    return part.left(64);
}

} // namespace

GameProcesses::GameProcesses(QObject *parent) : QObject(parent)
{
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &GameProcesses::checkExits);
}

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
    return true;
}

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
    const int fd = capture->writeEnd();
    m_output.at(static_cast<size_t>(slot)) = std::move(capture);
    return fd;
}

void GameProcesses::checkExits()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        ProcessHandle &process = handle(slot);
        const auto index = static_cast<size_t>(slot);
        if (!process.isValid() || m_exitReported.at(index) || process.GetExitCodeProcess() == STILL_ACTIVE)
            continue;
        m_exitReported.at(index) = true;
        Q_EMIT exited(slot, process.exitDescription());
        // The receiver may have stopped the watch, and with it the game.
        if (!m_watch.isActive())
            return;
    }
}

std::vector<ProcessHandle> GameProcesses::takeHandles()
{
    m_watch.stop();
    std::vector<ProcessHandle> handles;
    for (ProcessHandle &process : hProc)
        handles.push_back(std::move(process));
    return handles;
}

void GameProcesses::stopAll()
{
    m_watch.stop();
    for (ProcessHandle &process : hProc) {
        process.TerminateProcess();
        process.CloseHandle();
    }
    releaseOutput();
}

void GameProcesses::releaseOutput()
{
    for (std::unique_ptr<OutputCapture> &capture : m_output)
        capture.reset();
}
