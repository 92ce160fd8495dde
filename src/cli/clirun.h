#pragma once

#include "cli/gameprogress.h"
#include "cli/linefollower.h"
#include "cli/terminalview.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class QTcpSocket;
struct ResumePoint;
class Tournament;
struct Setup;

// One tournament played for the terminal: it starts the tournament, prints the lines of its
// log (each game's with its place in the tournament) and of its problems as they are written,
// reacts to Ctrl+C and SIGTERM, and at the end prints the standings and says how it ended.
class CliRun : public QObject
{
    Q_OBJECT
public:
    // Exit statuses of rokal-cli.
    static constexpr int kCompleted = 0;
    static constexpr int kStopped = 1;
    static constexpr int kInterrupted = 130;

    CliRun(Setup &setup, const GeneralSetup &general, bool quiet, QObject *parent = nullptr);
    ~CliRun() override;

    void setSeed(std::optional<quint32> seed);
    // Starts the tournament once the event loop runs.
    void start();
    // Goes on with an interrupted tournament in its folder once the event loop runs; the lines
    // its log already holds are not printed again.
    void resume(const QString &folder, const ResumePoint &point);
    // The first Ctrl+C: the running game is played to its end, then the tournament ends.
    void interrupt();
    // A second Ctrl+C, or SIGTERM: everything stops now.
    void abandon();

Q_SIGNALS:
    void finished(int exitStatus);

private:
    void follow(const QString &folder);
    void printNewLines();
    void onIdle();
    void finish(int exitStatus);

    TerminalView m_view;
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<Tournament> m_tournament;
    GameProgress m_progress;
    bool m_quiet = false;
    bool m_interrupted = false;
    bool m_finished = false;
    QString m_folder;
    // How much of the folder's log and problems were there before this run.
    qint64 m_logStart = 0;
    qint64 m_problemsStart = 0;
    std::unique_ptr<LineFollower> m_log;
    std::unique_ptr<LineFollower> m_problems;
    QTimer m_poll;
    // The reason in the last " - Cannot Start Game" line, for the message at the end.
    QString m_launchFailure;
};
