#pragma once

#include <QByteArray>

class TournamentFiles;

// Where one game's results, debug, centre and move lines go: straight into the tournament's files,
// or, while several games run at once, held until the game ends and then written as one block
// per file, so that no two games' lines are ever mixed.
class GameRecords
{
public:
    explicit GameRecords(TournamentFiles &files) : m_files(files) {}

    void setHeld(bool held) { m_held = held; }

    // One line each, without its line ending.
    void writeResult(const QByteArray &line);
    void writeDebug(const QByteArray &line);
    // Lines that already end with CR LF.
    void writeCentreLines(const QByteArray &lines);
    // One line of moves.txt, without its line ending.
    void writeMove(const QByteArray &line);
    // Writes whatever is held, each file's lines in one write.
    void release();

private:
    TournamentFiles &m_files;
    bool m_held = false;
    QByteArray m_results;
    QByteArray m_debug;
    QByteArray m_centres;
    QByteArray m_moves;
};
