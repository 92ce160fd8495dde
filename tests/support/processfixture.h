#pragma once

#include "runner/process/process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <sys/types.h>
#include <unistd.h>

// A temporary folder for processes under test: shell scripts to run and the files they write.
class ProcessFixture
{
public:
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes an executable /bin/sh script; the name may include a subfolder.
    QString writeScript(const QString &name, const QByteArray &body) const
    {
        const QString scriptPath = filePath(name);
        QDir().mkpath(QFileInfo(scriptPath).absolutePath());
        QFile file(scriptPath);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return scriptPath;
    }

    QByteArray read(const QString &name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

    bool exists(const QString &name) const { return QFile::exists(filePath(name)); }

private:
    QTemporaryDir m_dir;
};

// One line of /proc/<pid>/stat: "pid (name) state ppid pgrp ...", where the name may hold
// blanks and parentheses.
struct ProcessStat
{
    QByteArray name;
    QList<QByteArray> fields; // from the state on
};

inline std::optional<ProcessStat> readProcessStat(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    return ProcessStat{line.mid(open + 1, close - open - 1), line.mid(close + 2).split(' ')};
}

inline QStringList processIds()
{
    QStringList pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (isPid)
            pids.append(entry);
    }
    return pids;
}

// This program's children, running or not yet reaped, by pid; the watcher that guards the
// started process groups ("rokal-guard") lives as long as the program and is left out.
inline QStringList childProcesses()
{
    QStringList children;
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString &pid : processIds()) {
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->fields.size() > 1 && stat->fields.at(1) == self && stat->name != "rokal-guard")
            children.append(pid);
    }
    return children;
}

// Every process that descends from the given one, however deep, running or not yet reaped.
inline QList<pid_t> descendantsOf(pid_t ancestor)
{
    QList<QPair<pid_t, pid_t>> parents;
    for (const QString &pid : processIds()) {
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->fields.size() > 1)
            parents.append({pid.toInt(), stat->fields.at(1).toInt()});
    }
    QList<pid_t> family{ancestor};
    for (qsizetype known = 0; known < family.size(); ++known)
        for (const auto &[pid, parent] : std::as_const(parents))
            if (parent == family.at(known) && !family.contains(pid))
                family.append(pid);
    family.removeFirst();
    return family;
}

// Whether the process still runs: it exists and is not a zombie.
inline bool isRunning(pid_t pid)
{
    const std::optional<ProcessStat> stat = readProcessStat(QString::number(pid));
    return stat && !stat->fields.isEmpty() && stat->fields.at(0) != "Z";
}

// Whether any live process (not a zombie) belongs to the process group. Zombies are left out
// because orphans are reaped by init on its own schedule, which may be slow in a container.
inline bool groupHasLiveMember(pid_t pgid)
{
    for (const QString &pid : processIds()) {
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        if (stat && stat->fields.size() > 2 && stat->fields.at(2).toLongLong() == pgid &&
            stat->fields.at(0) != "Z")
            return true;
    }
    return false;
}

// Starts a command line and opens it at once, so the handle's release stops whatever it left.
inline ProcessHandle startOpened(const QString &commandLine, const QString &directory)
{
    QString error;
    const std::optional<qint64> pid = startProcess(commandLine, directory, &error);
    if (!pid)
        qWarning("%s", qPrintable(error));
    return pid ? ProcessHandle::OpenProcess(*pid) : ProcessHandle();
}
