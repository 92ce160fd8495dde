#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Setup;

// A bot of a resumed tournament whose command line or directory the current settings change.
struct BotChange
{
    enum class Field
    {
        CommandLine,
        Directory
    };

    QString bot;
    Field field = Field::CommandLine;
    QString before;
    QString after;

    // "command line" or "directory".
    QString fieldName() const;
    // For problems.txt: `bot "Alpha": command line "alpha --port 1" is now "alpha --port {port}"`.
    QString sentence() const;
};

// What a resumed tournament takes from the current settings: its bots' command lines and
// directories (only those), each from the current bot of the same name, where they differ.
QList<BotChange> botChanges(const Setup &resumed, const Setup &current);

// Makes the changes in the resumed set-up; one sentence per change, for problems.txt.
QStringList mendBots(Setup &resumed, const Setup &current);
