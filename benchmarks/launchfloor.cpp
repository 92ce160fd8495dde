/*
 * Times a fixed chore: each round spawns eight copies of a program, reaps them, then opens and
 * accepts one loopback connection. The arguments are prepared once and shared by the rounds, and
 * the first failure ends the measurement with its reason in *error. Wall time is kept per round,
 * processor time only as an average.
 */
#include "launchfloor.h"

#include "figures.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

extern char **environ;

namespace {

constexpr int processesPerGame = 8;

// The error number is passed in because posix_spawn returns its error instead of setting errno.
QString systemError(const char *what, int number)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(number)));
}

// The program and its arguments as posix_spawn takes them; the bytes live as long as the list.
struct Argv
{
    explicit Argv(const QString &program, const QStringList &arguments)
    {
        words.append(program.toLocal8Bit());
        for (const QString &argument : arguments)
            words.append(argument.toLocal8Bit());
        // Pointers are taken only once the list is complete; changing a word afterwards could
        // leave its pointer dangling.
        for (QByteArray &word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
    QList<QByteArray> words;
    std::vector<char *> pointers;
};

bool startAndReap(const Argv &argv, QString *error)
{
    std::array<pid_t, processesPerGame> pids{};
    // All eight are started before the first is waited for, so they can overlap. The program must
    // be given as a path, since posix_spawn does not search PATH.
    for (pid_t &pid : pids) {
        const int failed =
            ::posix_spawn(&pid, argv.pointers.front(), nullptr, nullptr, argv.pointers.data(), environ);
        if (failed != 0) {
            *error = systemError("posix_spawn", failed);
            return false;
        }
    }
    for (const pid_t pid : pids) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                *error = systemError("waitpid", errno);
                return false;
            }
        }
    }
    return true;
}

// Owns one descriptor and closes it on every way out of a scope. A negative one, from a failed
// call, is left alone; copies are forbidden because both would close it.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool connectOnce(QString *error)
{
    const Descriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto *generic = reinterpret_cast<sockaddr *>(&address);
    // The port is bound as 0, so the kernel picks one; getsockname writes it into the address that
    // the client then connects to.
    if (listener.fd() < 0 || ::bind(listener.fd(), generic, length) != 0 || ::listen(listener.fd(), 1) != 0 ||
        ::getsockname(listener.fd(), generic, &length) != 0) {
        *error = systemError("cannot listen on 127.0.0.1", errno);
        return false;
    }
    const Descriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The kernel completes this connection from the listen queue, so one thread can connect first
    // and accept afterwards.
    if (client.fd() < 0 || ::connect(client.fd(), generic, length) != 0) {
        *error = systemError("cannot connect on 127.0.0.1", errno);
        return false;
    }
    const Descriptor accepted(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (accepted.fd() < 0) {
        *error = systemError("accept", errno);
        return false;
    }
    return true;
}

} // namespace

std::optional<FloorFigures> measureLaunchFloor(const QString &program, const QStringList &arguments,
                                               int rounds, QString *error)
{
    const Argv argv(program, arguments);
    FloorFigures figures;
    qint64 processorBefore = 0;
    for (int round = 0; round <= rounds; ++round) {
        // The first round pays for loading the program and its libraries from disk.
        if (round == 1)
            processorBefore = ownProcessorNs();
        QElapsedTimer clock;
        clock.start();
        if (!startAndReap(argv, error) || !connectOnce(error))
            return std::nullopt;
        const qint64 elapsed = clock.nsecsElapsed();
        if (round > 0)
            figures.roundNs.append(elapsed);
    }
    // Needs at least one round. The time is the parent's alone, without that of the spawned
    // processes.
    figures.processorNsPerRound = (ownProcessorNs() - processorBefore) / rounds;
    return figures;
}
