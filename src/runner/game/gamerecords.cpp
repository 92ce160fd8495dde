/*
 * Wraps each kind of record line in a GameBlock and passes it to write(), which hands it to the
 * tournament's files at once or, while held, appends it field by field to m_block. Held lines
 * reach those files only through release().
 */
#include "runner/game/gamerecords.h"

#include <utility>

void GameRecords::writeSummary(const QByteArray &debugLine, const QByteArray &resultLines,
                               const QByteArray &seatLines)
{
    write(GameBlock{{}, {}, resultLines, debugLine + "\r\n", seatLines});
}

void GameRecords::writeSeats(const QByteArray &lines)
{
    write(GameBlock{{}, {}, {}, {}, lines});
}

void GameRecords::writeCentreLines(const QByteArray &lines)
{
    if (m_held && m_keepCentres)
        m_keepCentres(lines);
    write(GameBlock{lines, {}, {}, {}});
}

void GameRecords::writeMove(const QByteArray &line)
{
    write(GameBlock{{}, line + "\r\n", {}, {}});
}

void GameRecords::release()
{
    // The exchange leaves m_block empty, so a second release() repeats no lines.
    m_files.writeGameBlock(std::exchange(m_block, GameBlock()));
}

void GameRecords::write(const GameBlock &block)
{
    if (!m_held) {
        m_files.writeGameBlock(block);
        return;
    }
    m_block.centres += block.centres;
    m_block.moves += block.moves;
    m_block.results += block.results;
    m_block.debug += block.debug;
    m_block.seats += block.seats;
}
