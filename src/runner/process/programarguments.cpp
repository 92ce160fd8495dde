/*
 * Decides from the argument list and environment alone whether to answer with a text and an exit
 * code instead of opening the window. Both checks only build the answer, leaving printing and
 * exiting to the caller. They share no state, so neither relies on the other having run.
 */
#include "runner/process/programarguments.h"

namespace {

QString versionText()
{
    return QStringLiteral("rokal %1.%2.%3\n")
        .arg(ROKAL_VERSION_MAJOR)
        .arg(ROKAL_VERSION_MINOR)
        .arg(ROKAL_VERSION_PATCH);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: rokal [--help | --version]\n"
        "\n"
        "Runs tournaments between Diplomacy bots that speak the DAIDE protocol. Set up the\n"
        "server and the bots under Configuration, the round plan on the Rounds page, and\n"
        "press Run; each tournament writes its records into a folder of its own.\n"
        "\n"
        "  -h, --help      show this help and exit\n"
        "  -v, --version   show the version and exit\n"
        "\n"
        "The settings are kept in $XDG_CONFIG_HOME/rokal/rokal.ini, by default\n"
        "~/.config/rokal/rokal.ini. Qt's own options, such as -platform, are taken too.\n");
}

} // namespace

std::optional<TerminalAnswer> terminalAnswer(const QStringList &arguments)
{
    // Skipping the first entry keeps the program's own name from matching. The first match wins:
    // "rokal -v --help" gives the version with code 0.
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return TerminalAnswer{helpText(), 0};
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return TerminalAnswer{versionText(), 0};
    }
    return std::nullopt;
}

std::optional<TerminalAnswer> missingDisplayAnswer(const QStringList &arguments,
                                                   const QProcessEnvironment &environment)
{
    // An unset variable and one set to an empty text both read as empty here, so neither counts as
    // a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!environment.value(QLatin1String(name)).isEmpty())
            return std::nullopt;
    // Only the option's presence counts; the platform named after it is not checked.
    if (arguments.contains(QLatin1String("-platform")) || arguments.contains(QLatin1String("--platform")))
        return std::nullopt;
    // Code 1 lets a calling script tell this from the answered questions, which give 0.
    return TerminalAnswer{
        QStringLiteral("rokal: there is no display to open the window on; run tournaments "
                       "without one with rokal-cli, or run the window on a virtual display: "
                       "xvfb-run -a rokal\n"),
        1};
}
