#pragma once

#include "cli/clusteroptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// What rokal-cli is told on its command line.
struct CliOptions
{
    QString settingsFile;
    QString planFile;
    QString resumeFolder;
    QString name;
    QString address;
    std::optional<quint16> port;
    std::optional<quint32> seed;
    std::optional<qint32> gamesAtOnce;
    // As given: a relative folder is taken from the directory rokal-cli was started in.
    QString records;
    ClusterOptions cluster;
    QString reportFolder; // --report: write the folder's report again, and play nothing
    bool quiet = false;
    // --check-bots: check every configured bot and exit; --no-bot-check: run without the check.
    bool checkBots = false;
    bool noBotCheck = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments, the program's name first. A bad argument is refused in *error.
std::optional<CliOptions> parseOptions(const QStringList &arguments, QString *error);

// The text of --help: every option and what it does.
QString helpText();

// "rokal-cli 0.1.0".
QString versionText();
