#include "stallingserver.h"

#include <QFile>

namespace {

// Single quotes keep every character of a path as it is, except a single quote itself.
QString shellQuoted(QString text)
{
    text.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

std::optional<StallingServer> writeStallingServer(const QString &folder, const QString &practiceServer,
                                                  QString *error)
{
    const StallingServer server{folder + QStringLiteral("/server"), folder + QStringLiteral("/starts")};
    // exec, so the server itself is the process Rokal started and stops.
    const QString text = QStringLiteral("#!/bin/sh\n"
                                        "counter=%1\n"
                                        "server=%2\n"
                                        "starts=$(( $(cat \"$counter\" 2>/dev/null || echo 0) + 1 ))\n"
                                        "echo \"$starts\" > \"$counter\"\n"
                                        "case $(( starts % 20 )) in\n"
                                        "  10) exec \"$server\" \"$@\" --never-start ;;\n"
                                        "  0) exec \"$server\" \"$@\" --stall-after 1 ;;\n"
                                        "  *) exec \"$server\" \"$@\" ;;\n"
                                        "esac\n");
    QFile file(server.script);
    const QString script = text.arg(shellQuoted(server.counter), shellQuoted(practiceServer));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toLocal8Bit()) < 0 || !file.flush() ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QStringLiteral("cannot write %1: %2").arg(server.script, file.errorString());
        return std::nullopt;
    }
    // A script still open for writing cannot be started.
    file.close();
    return server;
}

int countedStarts(const StallingServer &server)
{
    QFile file(server.counter);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toInt();
}
