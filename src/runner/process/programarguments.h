#pragma once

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
