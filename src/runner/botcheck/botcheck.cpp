/*
 * Runs one bot check as a chain of events on the Qt event loop. A started server is probed by TCP
 * until it accepts a connection; then a relay is opened, and the bot is started with the relay's
 * address in place of the server's. The phase tells which wait is on, and the handlers test it, so
 * a late signal from an earlier step does nothing. Once the programs are being started, every
 * outcome goes through finish(), which lets the first verdict stand, stops both programs and
 * reports. One deadline timer serves both waits.
 */
#include "runner/botcheck/botcheck.h"

#include "runner/process/exitwatch.h"
#include "runner/process/outputcapture.h"

#include <QFile>

namespace {

// How often the check looks whether its server listens yet, as the observer does for a game.
constexpr int kProbeRetryMs = 20;
constexpr int kFirstLines = 5;
constexpr int kLineLength = 200;
constexpr qint64 kOutputCap = 64 * 1024;

const QString kServerFile = QStringLiteral("server.txt");
const QString kBotFile = QStringLiteral("bot.txt");

QString seconds(int milliseconds)
{
    return QString::number(milliseconds / 1000.0, 'g', 3);
}

} // namespace

BotCheck::BotCheck(BotCheckPlan plan, QObject *parent) : QObject(parent), m_plan(std::move(plan))
{
    m_result.bot = m_plan.bot;
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BotCheck::onDeadline);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kProbeRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &BotCheck::probeServer);
    // An accepted connection is all the probe wants to know. It is dropped at once, so the server
    // sees a client come and go before the bot arrives.
    connect(&m_probe, &QTcpSocket::connected, this, [this] {
        m_probe.abort();
        if (m_phase == Phase::StartingServer)
            startBot();
    });
    // A refused connection is normal while the server is still starting; the next try follows
    // after the retry interval, until the deadline ends the phase.
    connect(&m_probe, &QTcpSocket::errorOccurred, this, [this] {
        if (m_phase == Phase::StartingServer && !m_retry.isActive())
            m_retry.start();
    });
    connect(&m_relay, &SeatRelay::named, this, [this](const SentName &sent) {
        if (m_phase != Phase::WaitingForName)
            return;
        m_result.sent = sent;
        m_result.secondsToName = static_cast<double>(m_sinceBotStart.elapsed()) / 1000.0;
        finish(BotCheckVerdict::Passed, QString());
    });
}

// A check destroyed midway stops its programs here and emits no finished().
BotCheck::~BotCheck()
{
    stopEverything();
}

// Connect to finished() before calling this: when the server cannot be started, finish() emits it
// before start() returns.
void BotCheck::start()
{
    if (!namesThePort(m_plan.botCommand) && !namesThePort(m_plan.botDirectory)) {
        m_phase = Phase::Over;
        m_result.verdict = BotCheckVerdict::NotChecked;
        m_result.reason = QStringLiteral("not checked: its command line and directory hold no {port}");
        // Nothing was started, so finish() and its clean-up are bypassed; the signal is queued and
        // comes after start() has returned.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT finished(m_result); }, Qt::QueuedConnection);
        return;
    }
    m_phase = Phase::StartingServer;
    QString error;
    if (!m_outputDir.isValid()) {
        finish(BotCheckVerdict::ServerFailed, QStringLiteral("no temporary folder for the output"));
        return;
    }
    if (!startProgram(m_plan.serverCommand, m_plan.serverDirectory, m_plan.place, m_server, m_serverOutput,
                      kServerFile, &error)) {
        finish(BotCheckVerdict::ServerFailed, QStringLiteral("the server could not be started: ") + error);
        return;
    }
    m_serverExit = std::make_unique<ExitWatch>(m_server.exitDescriptor());
    connect(m_serverExit.get(), &ExitWatch::mayHaveEnded, this, &BotCheck::onServerMayHaveEnded);
    m_deadline.start(m_plan.timeoutMs);
    probeServer();
}

bool BotCheck::startProgram(const QString &commandLine, const QString &directory, const GamePlace &place,
                            ProcessHandle &handle, std::unique_ptr<OutputCapture> &output,
                            const QString &file, QString *error)
{
    output = std::make_unique<OutputCapture>();
    if (!output->open(m_outputDir.filePath(file), error, kOutputCap))
        return false;
    const std::optional<qint64> pid = startProcess(
        fillPlaceholders(commandLine, place), fillPlaceholders(directory, place), error, output->writeEnd());
    // Our copy of the write end is closed whether or not the start succeeded; while it stayed
    // open, the reading side could not see the end of the output.
    output->closeWriteEnd();
    if (!pid)
        return false;
    handle = ProcessHandle::OpenProcess(*pid);
    return true;
}

void BotCheck::probeServer()
{
    if (m_phase != Phase::StartingServer)
        return;
    // A socket still busy with an earlier try would refuse connectToHost(); abort() puts it back
    // to unconnected.
    m_probe.abort();
    m_probe.connectToHost(m_plan.place.host, static_cast<quint16>(m_plan.place.port.toUInt()));
}

void BotCheck::startBot()
{
    m_phase = Phase::WaitingForName;
    QString error;
    // The relay must listen before the bot is started, because its port goes into the bot's
    // command line.
    if (!m_relay.listen(m_plan.place.host, static_cast<quint16>(m_plan.place.port.toUInt()), &error)) {
        finish(BotCheckVerdict::CannotStart, QStringLiteral("its relay could not listen: ") + error);
        return;
    }
    const GamePlace relayed{QStringLiteral("127.0.0.1"), QString::number(m_relay.port())};
    // The clock starts before the program does, so the seconds to the name include the time to
    // launch it.
    m_sinceBotStart.start();
    if (!startProgram(m_plan.botCommand, m_plan.botDirectory, relayed, m_bot, m_botOutput, kBotFile,
                      &error)) {
        finish(BotCheckVerdict::CannotStart, QStringLiteral("could not be started: ") + error);
        return;
    }
    m_result.started = true;
    m_botExit = std::make_unique<ExitWatch>(m_bot.exitDescriptor());
    connect(m_botExit.get(), &ExitWatch::mayHaveEnded, this, &BotCheck::onBotMayHaveEnded);
    // Restarting the timer gives the bot the full time whatever the server used: with 8000 ms, a
    // server ready after 6 s still leaves the bot 8 s.
    m_deadline.start(m_plan.timeoutMs);
}

void BotCheck::onServerMayHaveEnded()
{
    // The watch only says that the process may have ended; the exit code decides.
    if (m_phase == Phase::Over || m_server.GetExitCodeProcess() == STILL_ACTIVE)
        return;
    // Only an exit before listening sets this flag, which BotChecks takes as grounds for another
    // try on a new port.
    m_result.serverExitedEarly = m_phase == Phase::StartingServer;
    finish(BotCheckVerdict::ServerFailed,
           QStringLiteral("the server ") + m_server.exitDescription() +
               (m_phase == Phase::StartingServer ? QStringLiteral(" before it listened")
                                                 : QStringLiteral(" before the bot sent its name")));
}

void BotCheck::onBotMayHaveEnded()
{
    if (m_phase != Phase::WaitingForName || m_bot.GetExitCodeProcess() == STILL_ACTIVE)
        return;
    // A name that came just before the end still counts: it may wait in the relay's buffers.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Between the posting and this call a name or the deadline may have settled the check.
            if (m_phase != Phase::WaitingForName)
                return;
            const bool connected = m_relay.facts().connections > 0;
            finish(BotCheckVerdict::Exited,
                   m_bot.exitDescription() + (connected ? QStringLiteral(" before it sent its name")
                                                        : QStringLiteral(" without connecting")));
        },
        Qt::QueuedConnection);
}

void BotCheck::onDeadline()
{
    const QString within =
        QStringLiteral(" within the Game Start Time Out of %1 s").arg(seconds(m_plan.timeoutMs));
    // The phase at expiry tells whom to blame: the server while it is awaited, afterwards the bot,
    // by whether it ever reached the relay.
    if (m_phase == Phase::StartingServer) {
        finish(BotCheckVerdict::ServerFailed,
               QStringLiteral("the server did not listen on port %1").arg(m_plan.place.port) + within);
    } else if (m_phase == Phase::WaitingForName) {
        if (m_relay.facts().connections > 0)
            finish(BotCheckVerdict::NoName, QStringLiteral("connected but sent no name") + within);
        else
            finish(BotCheckVerdict::NeverConnected, QStringLiteral("never connected") + within);
    }
}

void BotCheck::finish(BotCheckVerdict verdict, const QString &reason)
{
    if (m_phase == Phase::Over)
        return;
    // Set before anything is stopped, so that signals caused by the stopping find the check over
    // and cannot change the verdict.
    m_phase = Phase::Over;
    m_result.verdict = verdict;
    m_result.reason = reason;
    m_result.connected = m_relay.facts().connections > 0;
    stopEverything();
    // Read after both captures are closed. A server failure shows the server's output, any other
    // failure the bot's.
    if (verdict != BotCheckVerdict::Passed)
        m_result.firstLines = firstLines(verdict == BotCheckVerdict::ServerFailed ? kServerFile : kBotFile);
    Q_EMIT finished(m_result);
}

void BotCheck::stopEverything()
{
    // Runs from finish() and again from the destructor, so each step must bear repeating. The exit
    // watches go before the handles, whose descriptors they were given.
    m_deadline.stop();
    m_retry.stop();
    m_probe.abort();
    m_relay.close();
    m_botExit.reset();
    m_serverExit.reset();
    for (ProcessHandle *handle : {&m_bot, &m_server})
        if (handle->isValid()) {
            handle->TerminateProcess();
            handle->CloseHandle();
        }
    for (std::unique_ptr<OutputCapture> *output : {&m_botOutput, &m_serverOutput})
        if (*output) {
            (*output)->close();
            output->reset();
        }
}

QStringList BotCheck::firstLines(const QString &file) const
{
    QFile output(m_outputDir.filePath(file));
    QStringList lines;
    if (!output.open(QIODevice::ReadOnly))
        return lines;
    while (lines.size() < kFirstLines && !output.atEnd()) {
        // Blank lines do not count towards the five. A line beyond the read limit arrives in
        // pieces, each counted as a line of its own.
        const QString line = QString::fromLocal8Bit(output.readLine(4096)).trimmed();
        if (!line.isEmpty())
            lines << line.left(kLineLength);
    }
    return lines;
}
