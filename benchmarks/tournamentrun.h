#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Tournament;

// The quoted form of a path on a command line, so blanks in it stay one word.
QString quotedPath(const QString &path);

// Full paths of the practice server and bot that the benchmark plays with.
struct PracticeTools
{
    QString server;
    QString bot;
};

// The tools next to the benchmark, or else in the build's tools folder; empty with the reason
// when neither holds both.
std::optional<PracticeTools> findPracticeTools(QString *error);

struct TournamentPlan
{
    PracticeTools tools;
    int games = 60;
    int startDelayMs = 20;
    // Started as the server in the practice server's place and given the same arguments, so a
    // wrapper can change how some games go; empty for the practice server itself.
    QString serverProgram;
    // Whole command lines in place of the practice server's and bot's; empty for those.
    QString serverCommand;
    QString botCommand;
    // Options added to the practice server's and bot's own command lines.
    QString serverOptions;
    QString botOptions;
    // The port the server is given and the observer connects to; 0 picks a free one.
    quint16 port = 0;
    // "Log Center Ownership" ticked.
    bool logCentres = false;
    // "Games at once".
    int gamesAtOnce = 1;
    // The watchdog's time-outs and each process's grace at the end of a game, in seconds.
    qint32 gameStartTimeout = 10;
    double turnTimeout = 10;
    qint32 endOfGameTimeout = 5;
    // How long the tournament may take before the benchmark gives up on it; 0 for 20 s a game.
    qint64 allowanceMs = 0;
    // Called with the tournament ready, just before Run, and again once it has ended, while the
    // window and the tournament folder still exist.
    std::function<void(Tournament &)> beforeRun;
    std::function<void(Tournament &)> afterRun;
};

// What one tournament cost, as the benchmark saw it from outside the window.
struct TournamentFigures
{
    // Games that ended with a summary, and launches including any retry after a time-out.
    int games = 0;
    int launches = 0;
    qint64 wallNs = 0;
    // Rokal's own processor time (every thread of this process), its guard's, and its main
    // thread's alone, over the tournament.
    qint64 processorNs = 0;
    qint64 guardNs = 0;
    qint64 mainThreadNs = 0;
    // The processor time of the servers and bots that ended meanwhile.
    qint64 peersNs = 0;
    // The share of the whole machine's processor time that stood idle meanwhile.
    double machineIdle = 0;
    // From the arrival of each summary's bytes on the observer's connection to the start of the
    // next game's server, and to the beginning of its own game's wind-down.
    QList<qint64> summaryToNextServerNs;
    QList<qint64> summaryHandlingNs;
    // From a server's start to its game's launch being done, and from there to its summary's bytes.
    QList<qint64> launchNs;
    QList<qint64> playNs;
    double rokalProcessorNsPerGame() const
    {
        return games > 0 ? static_cast<double>(processorNs + guardNs) / games : 0;
    }
    // The status bar's last word on the tournament ("Tournament Completed" when all went well).
    QString outcome;
};

// Plays the plan as one round through the main window, one bot filling all seven seats, with
// the settings and the tournament folder in temporary folders. Empty with the reason when the
// tournament could not be started or did not end in time.
std::optional<TournamentFigures> playTournament(const TournamentPlan &plan, QString *error);
