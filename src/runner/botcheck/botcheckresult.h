#pragma once

#include "runner/relay/seatmessages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How the check of one bot went: it is started alone against a server of its own and must say
// its name through the relay within the Game Start Time Out.
enum class BotCheckVerdict
{
    Passed,
    // The bot's command line and directory hold no "{port}": without a relay nothing it says
    // can be seen, so it is not checked.
    NotChecked,
    CannotStart,
    Exited,
    NeverConnected,
    NoName,
    // The check's server could not be started or never listened: nothing is known of the bot.
    ServerFailed,
};

struct BotCheckResult
{
    QString bot; // the configured name
    BotCheckVerdict verdict = BotCheckVerdict::NotChecked;
    bool started = false;
    bool connected = false;
    // The check's server exited before it listened: most often its port was taken meanwhile.
    bool serverExitedEarly = false;
    std::optional<SentName> sent;
    double secondsToName = -1;
    // Why it failed, in words: "exited with code 1 before it sent its name".
    QString reason;
    // The first lines of its output (of the server's, when the server failed).
    QStringList firstLines;
};

// A check that stops a run: the bot failed, or the server it was checked against did.
bool failed(const BotCheckResult &result);

// One line for the operator: `bot "Alpha": exited with code 1 before it sent its name; its output
// began: "usage: alpha PORT" | "..."`, or `bot "Alpha": said "Alpha" "1.0" after 0.4 s`.
QString describe(const BotCheckResult &result);

// The table of checks, as the window and rokal-cli show it: the bot, whether it was started and
// connected, the name and version it sent, and the seconds from its start to its name.
QStringList botCheckHeader();
QStringList botCheckCells(const BotCheckResult &result);
