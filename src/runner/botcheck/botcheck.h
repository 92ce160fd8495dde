#pragma once

#include "runner/botcheck/botcheckresult.h"
#include "runner/process/gameplace.h"
#include "runner/process/process.h"
#include "runner/relay/seatrelay.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class ExitWatch;
class OutputCapture;

// What one check starts: the server as for a game, and the bot.
struct BotCheckPlan
{
    QString serverCommand;
    QString serverDirectory;
    QString bot; // the configured name
    QString botCommand;
    QString botDirectory;
    // Where the check's server listens.
    GamePlace place;
    // The Game Start Time Out: for the server to listen, and then for the bot to say its name.
    int timeoutMs = 8000;
};

// The check of one bot: its own server is started and, once it listens, the bot alone, with
// "{port}" and "{host}" leading to a relay of its own; the bot passes when its NME comes
// through the relay in time. Then both are stopped, whatever happened, and finished() comes.
class BotCheck : public QObject
{
    Q_OBJECT
public:
    explicit BotCheck(BotCheckPlan plan, QObject *parent = nullptr);
    ~BotCheck() override;

    void start();
    const BotCheckResult &result() const { return m_result; }

Q_SIGNALS:
    void finished(const BotCheckResult &result);

private:
    enum class Phase
    {
        Idle,
        StartingServer,
        WaitingForName,
        Over
    };

    bool startProgram(const QString &commandLine, const QString &directory, const GamePlace &place,
                      ProcessHandle &handle, std::unique_ptr<OutputCapture> &output, const QString &file,
                      QString *error);
    void probeServer();
    void startBot();
    void onServerMayHaveEnded();
    void onBotMayHaveEnded();
    void onDeadline();
    void finish(BotCheckVerdict verdict, const QString &reason);
    void stopEverything();
    QStringList firstLines(const QString &file) const;

    const BotCheckPlan m_plan;
    Phase m_phase = Phase::Idle;
    BotCheckResult m_result;
    QTemporaryDir m_outputDir;
    ProcessHandle m_server;
    ProcessHandle m_bot;
    std::unique_ptr<OutputCapture> m_serverOutput;
    std::unique_ptr<OutputCapture> m_botOutput;
    std::unique_ptr<ExitWatch> m_serverExit;
    std::unique_ptr<ExitWatch> m_botExit;
    SeatRelay m_relay;
    QTcpSocket m_probe;
    QTimer m_deadline;
    QTimer m_retry;
    QElapsedTimer m_sinceBotStart;
};
