#pragma once

#include "daide/reports.h"
#include "runner/records/tournamentini.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Where an interrupted tournament goes on: the first game that did not finish, with the try
// number it is played with next, and what the folder's log already says about its round.
struct ResumePoint
{
    TournamentIni ini;
    qint16 iRound = 1;
    qint16 iGame = 1;
    qint16 iTry = 1;
    // The last try the log shows of each game of the round that goes on; a game is played
    // again with the try after it.
    QMap<qint16, qint16> lastTries;
    // The log already holds " - Starting Round" of this round, and " - Ending Round" of the one before.
    bool roundStarted = false;
    bool previousRoundEnded = false;
    // The summary of every finished game, in the order of the records, checked against
    // results.txt, its entrants named as seats.txt has them: what the standings go on from.
    QList<GameSummary> summaries;

    // "Round 2, Game 3 of 5: 17 of 40 games played".
    QString description() const;
};

// What resuming a folder would do, or why it cannot be resumed as it stands.
struct FolderCheck
{
    std::optional<ResumePoint> point;
    QString problem;
    // Record files whose last line is cut short; dropping those lines may mend the folder.
    QStringList cutFiles;
};

// Reads the folder's tournament.ini and checks its record files against it: every file the
// tournament writes must be there, end with a whole line, and hold the results of exactly the
// games that the file says have finished, each once, as recordedgames.h reads them; the
// line-up draws tournament.ini counts must be ones the log's tries could have taken. Reads
// only; changes nothing. The work is a pass or two over each file, whatever they hold.
FolderCheck checkTournamentFolder(const QString &folder);

// Takes off the file's last line when it has no line end, keeping every whole line.
bool dropCutLine(const QString &path, QString *error);
