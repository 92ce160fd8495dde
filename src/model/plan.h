#pragma once

#include <QString>

#include <optional>
#include <vector>

// A tournament's set-up for one run as a small INI file that a person can write by hand:
//
//     [tournament]
//     name = First
//     address = 127.0.0.1
//     port = 16713
//     rounds = 2
//     logCenters = yes
//     logMoves = no
//     gamesAtOnce = 1
//     records = /srv/rokal/records
//     relay = yes
//     checkBots = yes
//     sameLineUp = no
//     stopServerAfterSummary = yes
//
//     [round1]
//     games = 3
//     bot = Alpha, 1, 1
//     bot = Bravo, 0, 7
//
// Lines starting with ; or # are comments. Every key may be left out: a missing round has one
// game, a bot not named in a round has least and most copies 0. Bots are named by their
// configured name; the name is everything before the last two commas of a bot line.

// A bot's least and most copies in one round, and the line of the file that gave them.
struct PlanLimits
{
    QString bot;
    qint32 least = 0;
    qint32 most = 0;
    int line = 0;
};

struct PlanRound
{
    qint32 games = 1;
    std::vector<PlanLimits> limits;
};

struct Plan
{
    static constexpr qint32 kMostRounds = 100;
    // Game numbers are 16-bit in the records.
    static constexpr qint32 kMostGames = 32767;
    static constexpr qint32 kMostCopies = 7;
    static constexpr qint32 kMostGamesAtOnce = 1024;

    // Empty when the file does not say.
    QString name;
    QString address;
    std::optional<quint16> port;
    qint32 rounds = 1;
    // Round r at index r - 1; always as many entries as rounds.
    std::vector<PlanRound> roundPlans = std::vector<PlanRound>(1);
    bool logCentres = false;
    bool logMoves = false;
    // Games played at the same time, each on its own port (the server's command line then
    // needs {port}). Whether this machine has the processors for them is checked at the run.
    qint32 gamesAtOnce = 1;
    // Where the tournament folders are made; empty when the file does not say.
    QString records;
    // The handling of the bots, each left as the settings have it unless the file says:
    // relay = no, checkBots = no, sameLineUp = yes.
    std::optional<bool> relay;
    std::optional<bool> checkBots;
    std::optional<bool> sameLineUp;
    // "Stop the Server After Its Summary", left as the settings have it unless the file says:
    // stopServerAfterSummary = yes.
    std::optional<bool> stopServerAfterSummary;
};

// Reads a plan from the text of its file. When lines are at fault *error names every one of
// them, one a line ("line 3: ..."), and nothing is returned.
std::optional<Plan> readPlan(const QString &text, QString *error);

// The text of the file for a plan, which readPlan reads back to the same plan.
QString planText(const Plan &plan);

// The same for a file: reading names the file in *error; writing replaces the file whole or
// leaves it as it was.
std::optional<Plan> readPlanFile(const QString &path, QString *error);
bool writePlanFile(const QString &path, const Plan &plan, QString *error);
