#pragma once

#include "runner/game/gameid.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

class TournamentFiles;

// The log lines of one game try. Each goes into log.txt, with the game's tag after the " - "
// while several games run at once ("... UTC - [1:3] Spring 1901"), and into the game's own
// file games/round<r>-game<g>-try<t>.txt, which holds its lines alone, untagged, dated as in
// log.txt. While several games run at once the game's centre lines, which centers.txt gets only
// when the game ends, are kept as they come in games/round<r>-game<g>-try<t>-centers.txt, so a
// Rokal that is killed loses none of them.
//
// The game's own files are a convenience beside the tournament's records: a file that cannot be
// written is told once through the trouble handler, and the game goes on without it. Each stops
// at the cap of log.txt (kLargestLogFile) with the same line saying the rest was dropped.
class GameLog
{
public:
    using TroubleHandler = std::function<void(const QString &what)>;

    GameLog(TournamentFiles &files, const GameId &game) : m_files(files), m_game(game) {}

    // The games/ folder of the tournament; without one the game writes log.txt alone.
    void setFolder(const QString &gamesFolder) { m_folder = gamesFolder; }
    void setTagged(bool tagged) { m_tagged = tagged; }
    void setTroubleHandler(TroubleHandler handler) { m_onTrouble = std::move(handler); }

    // text begins with " - ". Returns the line as the game's own file has it, without its end.
    QString log(const QString &text);
    void logEmptyLines(int count);
    // Centre lines, each ending with CR LF, kept in the game's own centres file.
    void keepCentres(const QByteArray &lines);

private:
    struct OwnFile
    {
        std::unique_ptr<QFile> file;
        bool full = false;
    };
    QFile *open(OwnFile &own, const QString &suffix);
    void write(OwnFile &own, const QString &suffix, const QByteArray &bytes);

    TournamentFiles &m_files;
    const GameId m_game;
    QString m_folder;
    bool m_tagged = false;
    TroubleHandler m_onTrouble;
    OwnFile m_log;
    OwnFile m_centres;
    // A file that failed is not tried again, so its trouble is told once.
    bool m_failed = false;
};
