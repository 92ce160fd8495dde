#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What this process holds, as the kernel reports it under /proc: its open descriptors, its
// children and its resident memory. Rokal runs inside the benchmark, so these are Rokal's.

// One line per open descriptor, "number -> target" (a file's path, "socket:[inode]",
// "pipe:[inode]", ...), in descriptor order; the descriptor that reads the list is left out.
QStringList openDescriptors();

struct ChildProcess
{
    qint64 pid = 0;
    // The kernel's short name of the process (/proc/<pid>/comm).
    QString name;
};

// Every process whose parent is this one, zombies included: a child that was never reaped
// counts as much as one still running.
QList<ChildProcess> childProcesses();

// The resident set size (VmRSS) in KiB of this process, or of the process with that id; empty
// when /proc cannot tell.
std::optional<qint64> residentKiB();
std::optional<qint64> residentKiB(qint64 pid);
