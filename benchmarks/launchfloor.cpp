#include "launchfloor.h"

#include "runner/process/process.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <array>

namespace {

constexpr int processesPerGame = 8;
constexpr int waitMs = 5000;

bool startAndReap(const QString &commandLine, QString *error)
{
    std::array<ProcessHandle, processesPerGame> handles;
    for (ProcessHandle &handle : handles) {
        const std::optional<qint64> pid = startProcess(commandLine, QString(), error);
        if (!pid)
            return false;
        handle = ProcessHandle::OpenProcess(*pid);
    }
    for (ProcessHandle &handle : handles) {
        if (!handle.waitForExit(waitMs)) {
            *error = QStringLiteral("\"%1\" did not exit within %2 ms").arg(commandLine).arg(waitMs);
            return false;
        }
        handle.CloseHandle();
    }
    return true;
}

bool connectOnce(QString *error)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1: ") + server.errorString();
        return false;
    }
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!client.waitForConnected(waitMs) || !server.waitForNewConnection(waitMs)) {
        *error = QStringLiteral("no connection on 127.0.0.1: ") + client.errorString();
        return false;
    }
    return true;
}

} // namespace

std::optional<QList<qint64>> measureLaunchFloor(const QString &commandLine, int rounds, QString *error)
{
    QList<qint64> times;
    for (int round = 0; round <= rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        if (!startAndReap(commandLine, error) || !connectOnce(error))
            return std::nullopt;
        const qint64 elapsed = clock.nsecsElapsed();
        // The first round pays for loading the program and its libraries from disk.
        if (round > 0)
            times.append(elapsed);
    }
    return times;
}
