#include "runner/game/gamerecords.h"

#include "runner/records/tournamentfiles.h"

#include <utility>

namespace {

constexpr char kLineEnd[] = "\r\n";

} // namespace

void GameRecords::writeResult(const QByteArray &line)
{
    if (m_held)
        m_results += line + kLineEnd;
    else
        m_files.writeResult(line);
}

void GameRecords::writeDebug(const QByteArray &line)
{
    if (m_held)
        m_debug += line + kLineEnd;
    else
        m_files.writeDebug(line);
}

void GameRecords::writeCentreLines(const QByteArray &lines)
{
    if (m_held) {
        m_centres += lines;
        if (m_keepCentres)
            m_keepCentres(lines);
    } else
        m_files.writeCentreLines(lines);
}

void GameRecords::writeMove(const QByteArray &line)
{
    if (m_held)
        m_moves += line + kLineEnd;
    else
        m_files.writeMove(line);
}

void GameRecords::release()
{
    if (!m_results.isEmpty())
        m_files.writeResultLines(std::exchange(m_results, QByteArray()));
    if (!m_debug.isEmpty())
        m_files.writeDebugLines(std::exchange(m_debug, QByteArray()));
    if (!m_centres.isEmpty())
        m_files.writeCentreLines(std::exchange(m_centres, QByteArray()));
    if (!m_moves.isEmpty())
        m_files.writeMoveLines(std::exchange(m_moves, QByteArray()));
}
