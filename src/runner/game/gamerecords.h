#pragma once

#include "runner/records/tournamentfiles.h"

#include <QByteArray>

#include <functional>

// Where one game's results, debug, centre and move lines go: straight into the tournament's files,
// or, while several games run at once, held until the game ends and then written as one block,
// so that no two games' lines are ever mixed. Either way a summary's debug line and result
// lines go in together: a game is in every record file or in none.
class GameRecords
{
public:
    explicit GameRecords(TournamentFiles &files) : m_files(files) {}

    void setHeld(bool held) { m_held = held; }
    // Where held centre lines are kept on disk as they come, until the game's end writes them.
    void setCentresKeeper(std::function<void(const QByteArray &)> keeper)
    {
        m_keepCentres = std::move(keeper);
    }

    // The summary's debug line, without its line ending, and its result lines and the try's
    // seats.txt lines, each with CR LF.
    void writeSummary(const QByteArray &debugLine, const QByteArray &resultLines,
                      const QByteArray &seatLines = {});
    // seats.txt's lines of a try that ended without a summary.
    void writeSeats(const QByteArray &lines);
    // Lines that already end with CR LF.
    void writeCentreLines(const QByteArray &lines);
    // One line of moves.txt, without its line ending.
    void writeMove(const QByteArray &line);
    // Writes whatever is held as one block.
    void release();

private:
    void write(const GameBlock &block);

    TournamentFiles &m_files;
    bool m_held = false;
    std::function<void(const QByteArray &)> m_keepCentres;
    GameBlock m_block;
};
