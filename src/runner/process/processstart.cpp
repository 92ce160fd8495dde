#include "runner/process/commandline.h"
#include "runner/process/process.h"
#include "runner/process/processguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

bool isExecutableFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {};
    return ::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(native.constData(), X_OK) == 0;
}

// The PATH as the C library's execvp reads it: unset means /bin:/usr/bin, and an empty entry
// means the current directory (Rokal's, like any other relative entry).
QStringList searchPath()
{
    const QByteArray path = qgetenv("PATH");
    const QString text = path.isNull() ? QStringLiteral("/bin:/usr/bin") : QFile::decodeName(path);
    QStringList directories;
    const QStringList entries = text.split(QLatin1Char(':'));
    for (const QString &entry : entries)
        directories.append(QDir::current().absoluteFilePath(entry.isEmpty() ? QStringLiteral(".") : entry));
    return directories;
}

// The absolute path of the program to run, or empty with the reason.
std::optional<QString> resolveProgram(const QString &program, const QString &directory, QString *reason)
{
    if (program.isEmpty()) {
        *reason = QStringLiteral("the program name is empty");
        return std::nullopt;
    }
    if (program.contains(QLatin1Char('/'))) {
        const QString path = QDir::cleanPath(QDir(directory).absoluteFilePath(program));
        const QFileInfo info(path);
        if (!info.exists())
            *reason = QStringLiteral("\"%1\" does not exist").arg(path);
        else if (!info.isFile())
            *reason = QStringLiteral("\"%1\" is not a file").arg(path);
        else if (!isExecutableFile(path))
            *reason = QStringLiteral("\"%1\" is not executable").arg(path);
        else
            return path;
        return std::nullopt;
    }

    // A bot's command line names its own program, which sits in its working directory.
    const QString local = QDir(directory).absoluteFilePath(program);
    if (isExecutableFile(local))
        return local;
    const QStringList directories = searchPath();
    for (const QString &entry : directories) {
        const QString candidate = QDir(entry).absoluteFilePath(program);
        if (isExecutableFile(candidate))
            return candidate;
    }
    *reason =
        QStringLiteral("program \"%1\" was found neither in \"%2\" nor on the PATH").arg(program, directory);
    return std::nullopt;
}

// Owns the spawn attributes and file actions for the length of one start.
struct SpawnSetup
{
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

} // namespace

std::optional<qint64> startProcess(const QString &commandLine, const QString &workingDirectory,
                                   QString *error, int outputFd)
{
    const auto fail = [&](const QString &reason) -> std::optional<qint64> {
        if (error)
            *error = QStringLiteral("Cannot start \"%1\": %2").arg(commandLine, reason);
        return std::nullopt;
    };

    QString reason;
    const std::optional<QStringList> words = splitCommandLine(commandLine, &reason);
    if (!words)
        return fail(reason);

    QString directory = QDir::currentPath();
    if (!workingDirectory.isEmpty()) {
        const QFileInfo info(workingDirectory);
        if (!info.exists())
            return fail(QStringLiteral("working directory \"%1\" does not exist").arg(workingDirectory));
        if (!info.isDir())
            return fail(QStringLiteral("working directory \"%1\" is not a directory").arg(workingDirectory));
        directory = info.absoluteFilePath();
    }

    const std::optional<QString> program = resolveProgram(words->first(), directory, &reason);
    if (!program)
        return fail(reason);

    std::vector<QByteArray> arguments;
    arguments.reserve(static_cast<size_t>(words->size()));
    arguments.push_back(QFile::encodeName(*program));
    for (qsizetype i = 1; i < words->size(); ++i)
        arguments.push_back(words->at(i).toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const QByteArray nativeDirectory = QFile::encodeName(directory);
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&setup.actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, outputFd, STDERR_FILENO);
    }
    // Only the child changes directory; Rokal's own current directory stays where it is.
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, nativeDirectory.constData());

    // A group of its own lets one signal stop the program and every process it started. Signal
    // dispositions and the mask are reset so a bot never inherits an ignored SIGPIPE or SIGINT.
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    // The C library reports a failed exec here and reaps the failed child itself.
    const int result =
        posix_spawn(&pid, argv.front(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (result != 0)
        return fail(QString::fromLocal8Bit(std::strerror(result)));
    processguard::watchGroup(pid);
    return pid;
}
