#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// What the program prints on the terminal, and its exit code, when it is asked a question on its
// command line instead of being started: "--help" (or "-h") and "--version" (or "-v").
struct TerminalAnswer
{
    QString text;
    int exitCode = 0;
};

// arguments as the program received them, its own name first. Empty when the window is to open;
// every other argument is left to the windowing toolkit, which takes options such as -platform.
std::optional<TerminalAnswer> terminalAnswer(const QStringList &arguments);

// The one line the program prints on its error output, and the exit code, when the window has no
// display to open on: no X or Wayland display in the environment, and no platform chosen by
// QT_QPA_PLATFORM or -platform. Empty when there may be one: the windowing toolkit then decides.
std::optional<TerminalAnswer> missingDisplayAnswer(const QStringList &arguments,
                                                   const QProcessEnvironment &environment);
