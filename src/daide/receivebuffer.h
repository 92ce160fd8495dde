#pragma once

#include <QByteArray>

#include <optional>

// The bytes received on one connection that do not yet form a whole message. A message is the 4-byte
// header plus the body length that bytes 2 and 3 give (big-endian, up to 65535).
//
// Taking a message does not move the bytes behind it: a read offset advances instead, and the consumed
// front is dropped only once it outweighs what remains, so an arrival of many messages costs time in
// proportion to its size rather than to its size times the number of messages.
class ReceiveBuffer
{
public:
    void append(const QByteArray &bytes);

    // The next whole message, header included, removed from the buffer; empty while it is incomplete.
    std::optional<QByteArray> takeMessage();

    void clear();

    // Bytes waiting, not yet taken as a message.
    qsizetype size() const;

private:
    void compact();

    QByteArray m_bytes;
    qsizetype m_offset = 0;
};
