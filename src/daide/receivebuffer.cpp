/*
 * Cuts a byte stream into whole messages: arrivals are appended at the back while takeMessage
 * copies messages out from a read offset, so one message may be spread over several arrivals.
 */
#include "daide/receivebuffer.h"

#include "daide/tokens.h"

void ReceiveBuffer::append(const QByteArray &bytes)
{
    compact();
    m_bytes.append(bytes);
}

std::optional<QByteArray> ReceiveBuffer::takeMessage()
{
    const qsizetype waiting = size();
    if (waiting < daide::HeaderSize)
        return std::nullopt;
    const auto high = static_cast<quint8>(m_bytes[m_offset + daide::LengthHighOffset]);
    const auto low = static_cast<quint8>(m_bytes[m_offset + daide::LengthLowOffset]);
    // Length bytes 01 2C give 256 + 44 = 300, so 304 bytes must be waiting.
    const qsizetype total = daide::HeaderSize + (qsizetype(high) << 8 | low);
    if (waiting < total)
        return std::nullopt;
    QByteArray message = m_bytes.mid(m_offset, total);
    m_offset += total;
    // With nothing left over, the consumed bytes are dropped without moving any.
    if (m_offset == m_bytes.size())
        clear();
    return message;
}

void ReceiveBuffer::clear()
{
    m_bytes.clear();
    m_offset = 0;
}

qsizetype ReceiveBuffer::size() const
{
    return m_bytes.size() - m_offset;
}

void ReceiveBuffer::compact()
{
    // Moving the rest costs no more than the bytes already consumed, so the total stays linear.
    if (m_offset > 0 && m_offset >= size()) {
        m_bytes.remove(0, m_offset);
        m_offset = 0;
    }
}
