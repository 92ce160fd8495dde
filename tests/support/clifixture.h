#pragma once

#include "support/practicetools.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// rokal-cli as a user runs it: a copy of the built program in a temporary bin/ (so the
// tournament folders it makes next to itself land there), a settings file of the test's own
// with the practice server and bots on a free loopback port, and an environment without a
// display and with its own home, so neither a window system nor the user's settings are reached.
class CliFixture
{
public:
    CliFixture() : m_port(freeLoopbackPort())
    {
        QDir(m_work.path()).mkpath(QStringLiteral("bin"));
        QFile::copy(QStringLiteral(ROKAL_CLI_PATH), program());
    }

    QString program() const { return m_work.filePath(QStringLiteral("bin/rokal-cli")); }
    // rokal-cli runs in the fixture's folder: a relative path it is given is taken from there.
    QString path(const QString &name) const { return m_work.filePath(name); }
    // A tournament's folder, made next to the program.
    QString folder(const QString &name) const { return m_work.filePath(QStringLiteral("bin/") + name); }
    quint16 port() const { return m_port; }
    QString settingsPath() const { return path(QStringLiteral("settings.ini")); }

    // The practice programs on this fixture's port, with no pause between messages.
    QString serverCommand(const QString &options = QStringLiteral("--years 1 --pace 0")) const
    {
        return quotedPath(practiceServerPath()) +
               QStringLiteral(" --address 127.0.0.1 --port %1 ").arg(m_port) + options;
    }
    QString botCommand(const QString &name, const QString &version = QStringLiteral("1")) const
    {
        return quotedPath(practiceBotPath()) +
               QStringLiteral(" --port %1 --name %2 --version %3").arg(m_port).arg(name, version);
    }

    // The settings file: the server, short time-outs and one practice bot of each name.
    void writeSettings(const QString &server, const QStringList &botNames) const
    {
        QSettings ini(settingsPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/sComm"), server);
        ini.setValue(QStringLiteral("timeouts/lGSTO"), QStringLiteral("10"));
        ini.setValue(QStringLiteral("timeouts/lTurnTO"), QStringLiteral("10"));
        ini.setValue(QStringLiteral("timeouts/lEOGTO"), QStringLiteral("5"));
        ini.setValue(QStringLiteral("config/iNumBots"), QString::number(botNames.size()));
        for (qsizetype i = 0; i < botNames.size(); ++i) {
            const QString section = QStringLiteral("bot%1/").arg(i + 1);
            ini.setValue(section + QStringLiteral("sBotName"), botNames.at(i));
            ini.setValue(section + QStringLiteral("sBotComm"), botCommand(botNames.at(i)));
        }
    }

    // A plan file with the tournament section for this fixture's server and the given lines after it.
    QString writePlan(const QString &name, int rounds, const QString &rest) const
    {
        const QString planPath = path(QStringLiteral("plan.ini"));
        QFile file(planPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(
                QStringLiteral("[tournament]\nname = %1\naddress = 127.0.0.1\nport = %2\nrounds = %3\n%4")
                    .arg(name)
                    .arg(m_port)
                    .arg(rounds)
                    .arg(rest)
                    .toUtf8());
        return planPath;
    }

    // Starts rokal-cli with the arguments, and the fixture's settings file unless they name
    // one, resume a folder or write a folder's report; its output is kept apart. Each of variables
    // ("NAME=value") is set in its environment.
    std::unique_ptr<ChildProcess> start(const QStringList &arguments, const QStringList &variables = {}) const
    {
        const QStringList settings = arguments.contains(QStringLiteral("--settings")) ||
                                             arguments.contains(QStringLiteral("--resume")) ||
                                             arguments.contains(QStringLiteral("--report"))
                                         ? QStringList()
                                         : QStringList{QStringLiteral("--settings"), settingsPath()};
        auto cli = m_fileSizeLimit
                       ? std::make_unique<ChildProcess>(
                             QStringLiteral("prlimit"),
                             QStringList{QStringLiteral("--fsize=%1").arg(m_fileSizeLimit), program()} +
                                 settings + arguments)
                       : std::make_unique<ChildProcess>(program(), settings + arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        cli->process().setProcessEnvironment(environment);
        cli->process().setProcessChannelMode(QProcess::SeparateChannels);
        cli->process().setWorkingDirectory(m_work.path());
        if (!cli->start())
            return nullptr;
        return cli;
    }

    // From now on rokal-cli runs with no file of its growing past bytes, the limit the shell's
    // `ulimit -f` sets; its processes inherit the limit and how they take the system's signal.
    void limitFileSize(qint64 bytes) { m_fileSizeLimit = bytes; }

private:
    QTemporaryDir m_work;
    qint64 m_fileSizeLimit = 0;
    quint16 m_port = 0;
};
