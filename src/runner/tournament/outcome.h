#pragma once

#include "runner/game/gameid.h"

#include <QList>
#include <QString>

// How a tournament ended, told once by Tournament::finished: both front ends turn it into
// words and (rokal-cli) an exit status, and neither reads it back from the records.
struct TournamentOutcome
{
    enum class Ending
    {
        // Every planned game was played to its summary.
        Completed,
        // The tournament ran to its end, but gave up games that failed every try.
        GaveUpGames,
        // It stopped on an error (a launch that cannot succeed, a record not written).
        Stopped,
        // It was asked to end early (the first Ctrl+C, closing a paused window): no game was cut
        // off, and a resume goes on with the games not played.
        Interrupted,
        // Everything was stopped at once, running games too.
        Abandoned
    };

    // What stopped it, for Stopped.
    enum class Stop
    {
        None,
        LaunchFailed,
        WriteFailed
    };

    Ending ending = Ending::Completed;
    Stop stop = Stop::None;
    // The status bar's words for the end: "Tournament Completed", "Write Failed", "Launch Failed".
    QString status;
    // Why it stopped, for Stopped: "centers.txt: No space left on device"; empty otherwise.
    QString reason;
    QString folder;
    // The folder was made by this Run and taken back, as no game had started in it.
    bool folderRemoved = false;
    int planned = 0;
    // Played to a summary, in this run and before it when it was resumed.
    int played = 0;
    QList<GameId> givenUp;

    int notPlayed() const { return planned - played - static_cast<int>(givenUp.size()); }
    // Whether the folder holds games not yet played that a resume would play.
    bool resumable() const { return ending != Ending::Completed && ending != Ending::GaveUpGames; }
    // "40 of 40 games played, 0 given up", or "38 of 40 games played, 2 given up: Round 1 Game 7,
    // Round 2 Game 3".
    QString summaryLine() const;
    // "status: reason", or the status alone: how the window's status bar and problems name a stop.
    QString statusWithReason() const;
    // For a stop on an error: what went wrong and what to do, in sentences for the operator, as
    // both front ends show it. Empty for every other ending.
    QString advice() const;
};

// A Run that did not begin: the status bar's words ("Invalid Folder Name") and a sentence for the
// operator that says what to change.
struct TournamentRefusal
{
    QString status;
    QString reason;
};

// A line the tournament wrote into problems.txt: its text after the date and time (" - Round 1
// Game 2 Try 1: ..."), the whole line as written, and for a game's problem a word or two for
// the status bar ("Bot Exited").
struct ProblemNote
{
    QString text;
    QString line;
    QString brief;
    // The tournament's closing account (the summary line, how to go on), not a problem.
    bool closing = false;
};
