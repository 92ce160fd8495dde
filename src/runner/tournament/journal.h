#pragma once

#include "runner/game/gameid.h"
#include "runner/tournament/outcome.h"

#include <QObject>
#include <QString>

class TournamentFiles;

// The tournament's own lines in its folder: the log lines of the tournament, its rounds and its
// given-up games, and the problems that belong to no game, each told as an event as it is
// written, with the line as written.
class TournamentJournal : public QObject
{
    Q_OBJECT
public:
    explicit TournamentJournal(TournamentFiles &files, QObject *parent = nullptr)
        : QObject(parent), m_files(files)
    {}

    // text begins with " - "; about names the game the line is about, if any.
    void log(const QString &text, const GameId &about = {});
    void logEmptyLines(int count);
    // closing: a line of the tournament's closing account, not a problem.
    void problem(const QString &text, bool closing = false);
    void roundStarting(qint16 round, qint32 rounds);
    void roundEnded(qint16 round, qint32 rounds);
    void givenUp(const GameId &lastTry);

Q_SIGNALS:
    void logged(const GameId &game, const QString &line);
    void problemNoted(const GameId &game, const ProblemNote &problem);

private:
    TournamentFiles &m_files;
};
