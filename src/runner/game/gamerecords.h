#pragma once

#include <QByteArray>

#include <functional>

class TournamentFiles;

// Where one game's results, debug, centre and move lines go: straight into the tournament's files,
// or, while several games run at once, held until the game ends and then written as one block
// per file, so that no two games' lines are ever mixed.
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
    std::function<void(const QByteArray &)> m_keepCentres;
    QByteArray m_results;
    QByteArray m_debug;
    QByteArray m_centres;
    QByteArray m_moves;
};
