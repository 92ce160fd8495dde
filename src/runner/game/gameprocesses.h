#pragma once

#include "runner/process/process.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class ExitWatch;
class OutputCapture;

// The eight processes of one game try: slot 0 the server, 1 to 7 the bots in line-up order.
// Each has its id, its handle, a name a person recognises ("the server", "seat 3 (bot
// "Alpha")") and, unless the programs write to Rokal's terminal, a file for its output. While
// watched, a process that exits is reported once, as it exits.
class GameProcesses : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSlots = 8;
    static constexpr int kServerSlot = 0;

    explicit GameProcesses(QObject *parent = nullptr);
    ~GameProcesses() override;

    // Output files go into folder, named after the try and the seat; an empty folder leaves
    // the output on Rokal's own terminal.
    void setOutput(const QString &folder, const QString &tryName);

    // Starts a slot; name is "server" or the configured bot's name. On failure *error says why.
    bool start(int slot, const QString &commandLine, const QString &directory, const QString &name,
               QString *error);
    QString who(int slot) const { return m_who.at(static_cast<size_t>(slot)); }
    const std::array<qint64, kSlots> &ids() const { return lPID; }
    ProcessHandle &handle(int slot) { return hProc.at(static_cast<size_t>(slot)); }

    void watch();
    void stopWatching();

    // Hands the handles over, for a wind-down; the output files stay open until release().
    std::vector<ProcessHandle> takeHandles();
    // Kills whatever runs, at once, and releases everything.
    void stopAll();
    // Closes the output files, once every process has gone.
    void releaseOutput();

Q_SIGNALS:
    // A watched process has ended by itself: description is "exited with code 3" or the like.
    void exited(int slot, const QString &description);
    // The slot's output could not be given a file and goes to Rokal's own.
    void outputUnavailable(int slot, const QString &error);

private:
    int captureOutput(int slot, const QString &name);
    void checkExit(int slot);

    QString m_folder;
    QString m_tryName;
    bool m_watching = false;
    std::array<QString, kSlots> m_who;
    std::array<bool, kSlots> m_exitReported{};
    std::array<qint64, kSlots> lPID{};
    std::array<ProcessHandle, kSlots> hProc;
    std::array<std::unique_ptr<OutputCapture>, kSlots> m_output;
    std::array<std::unique_ptr<ExitWatch>, kSlots> m_exits;
};
