/*
 * Resets a bot to its defaults and gives the per-round getters and setters their shared access,
 * which tests the index before casting it to an unsigned one.
 */
#include "model/bot.h"

void Bot::Initialize()
{
    m_id = QStringLiteral("0");
    m_ordinal = 0;
    m_name.clear();
    m_comm.clear();
    m_dir.clear();
    m_min.fill(0);
    m_max.fill(0);
    m_extra.fill(0);
}

std::optional<qint32> Bot::entry(const PerRound &entries, qint16 index)
{
    if (!inRange(index))
        return std::nullopt;
    return entries[static_cast<size_t>(index)];
}

bool Bot::setEntry(PerRound &entries, qint16 index, qint32 value)
{
    if (!inRange(index))
        return false;
    entries[static_cast<size_t>(index)] = value;
    return true;
}
