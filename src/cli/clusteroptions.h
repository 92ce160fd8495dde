#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The commands that let a batch scheduler play a tournament's games as jobs of its own: list
// the plan's games, play one of them into a fragment, merge the fragments into the folder.
struct ClusterOptions
{
    enum class Command
    {
        None,
        ListGames,
        PlayGame,
        Merge
    };

    Command command = Command::None;
    // --play-game ROUND:GAME, into the fragments folder --fragment DIR.
    QString game;
    QString fragmentFolder;
    // --merge DIR... --into FOLDER [--partial]
    QStringList mergeFolders;
    QString intoFolder;
    bool partial = false;
};

void addClusterOptions(QCommandLineParser &parser);

// Reads the cluster commands; a command given with what it cannot go with, or without what it
// needs, is refused in *error. The positional arguments are the further folders of --merge.
bool readClusterOptions(const QCommandLineParser &parser, ClusterOptions &options, QString *error);
