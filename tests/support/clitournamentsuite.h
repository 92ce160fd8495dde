#pragma once

// What the suites that run whole tournaments through the built rokal-cli share: the fixture, the
// run to its end with what it printed, and the looks at the folder and the processes.
#include "support/clifixture.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"

#include <QObject>
#include <QSettings>
#include <QtTest>

#include <map>
#include <memory>
#include <set>

// Whether a process started for the fixture's port still runs (zombies left out).
inline bool anyProcessOnPort(quint16 port)
{
    const QByteArray word = "\0--port\0" + QByteArray::number(port) + '\0';
    for (const QString &pid : processIds()) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->fields.value(0) != "Z" && cmdline.open(QIODevice::ReadOnly) &&
            ('\0' + cmdline.readAll()).contains(word))
            return true;
    }
    return false;
}

// "name,version" of every power of each game, game by game ("1,2" for round 1 game 2).
inline std::map<QString, std::multiset<QString>> seated(const QString &folder)
{
    std::map<QString, std::multiset<QString>> games;
    for (const QString &line : recordLines(folder + QStringLiteral("/results.txt"))) {
        const QStringList fields = line.split(QLatin1Char(','));
        games[fields.mid(0, 2).join(QLatin1Char(','))].insert(fields.mid(5, 2).join(QLatin1Char(',')));
    }
    return games;
}

inline QStringList lines(const QByteArray &output)
{
    QStringList found = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    if (found.constLast().isEmpty())
        found.removeLast();
    return found;
}

// A suite's base: its test functions reach the fixture and the runs through these members.
class CliTournamentSuite : public QObject
{
protected:
    std::unique_ptr<CliFixture> m_fixture;
    QByteArray m_output;

    // For each suite's init() and cleanup(): a fixture of its own for every test, and none of
    // its processes left when the test is over.
    void openFixture() { m_fixture = std::make_unique<CliFixture>(); }
    void closeFixture()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!anyProcessOnPort(m_fixture->port()), 10000);
        m_fixture.reset();
    }

    // Everything the program has printed on stdout so far.
    QByteArray output(ChildProcess &cli)
    {
        m_output += cli.process().readAllStandardOutput();
        return m_output;
    }

    // Runs rokal-cli to its end and returns its exit status.
    int runToEnd(const QStringList &arguments)
    {
        m_output.clear();
        const std::unique_ptr<ChildProcess> cli = m_fixture->start(arguments);
        if (!cli)
            return -1;
        if (!QTest::qWaitFor([&cli] { return cli->finished(); }, 60000))
            return -2;
        output(*cli);
        m_errors = cli->errorOutput();
        return cli->exitCode();
    }
    QByteArray m_errors;

    // Starts rokal-cli on a plan of three games and waits until the first is under way.
    std::unique_ptr<ChildProcess> startInMidGame(const QString &serverOptions)
    {
        m_output.clear();
        m_fixture->writeSettings(m_fixture->serverCommand(serverOptions), {"Alpha"});
        const QString plan =
            m_fixture->writePlan(QStringLiteral("Stopped"), 1, QStringLiteral("[round1]\ngames = 3\n"));
        std::unique_ptr<ChildProcess> cli = m_fixture->start({"--plan", plan});
        if (cli && !QTest::qWaitFor([&] { return output(*cli).contains(" - Spring 1901"); }, 30000))
            qWarning("the first game never began");
        return cli;
    }

    // The fixture's settings with three bots and a server whose second start, game 2's first
    // try, runs with secondOptions; every other start plays one quick year.
    void writeSecondStartSettings(const QString &name, const QString &secondOptions)
    {
        const QString counter = m_fixture->path(name + QStringLiteral(".starts"));
        const QString script = m_fixture->path(name + QStringLiteral(".sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("#!/bin/sh\nn=$(cat '%1' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '%1'\n"
                           "if [ $n -eq 2 ]; then exec %2; fi\nexec %3\n")
                .arg(counter, m_fixture->serverCommand(secondOptions), m_fixture->serverCommand())
                .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        m_fixture->writeSettings(quotedPath(script), {"Alpha", "Beta", "Gamma"});
        QSettings(m_fixture->settingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("timeouts/lGSTO"), QStringLiteral("3"));
    }
    QString mixedPlan(const QString &name)
    {
        return m_fixture->writePlan(
            name, 1,
            QStringLiteral("[round1]\ngames = 3\nbot = Alpha, 0, 7\nbot = Beta, 0, 7\nbot = Gamma, 0, 7\n"));
    }
};
