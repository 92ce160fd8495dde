#pragma once

#include <QtGlobal>

// What follows a try of a game that failed or timed out: the same game again, at once or after
// a wait, or giving the game up. A try that failed fast (it could no longer succeed) is tried
// again after a wait that starts at one second and doubles with each such failure of the same
// game, up to the game-start time-out, so a bot that always fails cannot spin the machine.
class RetryPolicy
{
public:
    struct Decision
    {
        bool giveUp = false;
        int delayMs = 0;
    };

    static constexpr int kFirstDelayMs = 1000;

    // A new game: its failures so far are forgotten.
    void newGame() { *this = RetryPolicy(); }

    // maxTries 0 sets no limit. A try number at the end of its range gives the game up too,
    // since the next would wrap.
    Decision afterFailure(bool failedFast, qint16 attempt, qint32 maxTries, qint32 lGSTO);

private:
    int m_failures = 0;
    int m_fastFailures = 0;
};
