#pragma once

#include "model/setup.h"
#include "model/setupsection.h"

#include <QList>
#include <QString>

#include <optional>

// tournament.ini, the file in which a tournament folder describes itself: the set-up the
// tournament runs with (the General page, the server, the time-outs, the bots and their round
// plan) and how far it has come. The file is rewritten whole after every game, through a
// temporary file renamed over it, so it is never found half written.
struct TournamentIni
{
    static constexpr const char *kFileName = "tournament.ini";

    GeneralSetup general;
    Setup setup;
    // The seed of the line-ups' generator, if the tournament has one, and how many draws it
    // has given so far, including those of the game under way: a resume goes on from there.
    std::optional<quint32> seed;
    quint64 draws = 0;
    // The last game up to which every game has finished; both 0 before the first has.
    qint16 iRound = 0;
    qint16 iGame = 0;
    // With several games at once, later games of the round that goes on may have finished too.
    QList<qint16> endedAfter;

    // The games of the tournament's rounds added up, and those finished.
    qint32 totalGames() const;
    qint32 gamesFinished() const;

    bool write(const QString &folder, QString *error) const;
    // The file as write() left it; empty, with the reason, when it is missing or says
    // something write() would not have written.
    static std::optional<TournamentIni> read(const QString &folder, QString *error);
};
