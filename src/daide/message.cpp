/*
 * Builds the observer's outgoing messages and sorts the server's incoming ones by their type byte
 * and first token. The builders put a header in front of two-byte words. Except for the refusal,
 * they leave the low byte of the length at zero, so the message must pass through withBodyLength
 * before it is sent. The refusal is built complete, and the classifier compares incoming bodies
 * with it.
 */
#include "daide/message.h"

#include "daide/tokens.h"

namespace {

QByteArray header(quint8 type)
{
    QByteArray bytes(daide::HeaderSize, '\0');
    bytes[daide::TypeOffset] = static_cast<char>(type);
    return bytes;
}

// High byte first, the order on the wire: DA10 goes out as DA 10. For a token the high byte is its
// category and the low byte its value.
void appendWord(QByteArray &bytes, quint8 high, quint8 low)
{
    bytes.append(static_cast<char>(high));
    bytes.append(static_cast<char>(low));
}

} // namespace

QByteArray makeInitialMessage()
{
    QByteArray bytes = header(daide::InitialMessage);
    appendWord(bytes, daide::ProtocolVersion >> 8, daide::ProtocolVersion & 0xFF);
    appendWord(bytes, daide::MagicNumber >> 8, daide::MagicNumber & 0xFF);
    return bytes;
}

QByteArray makeObserveMessage()
{
    QByteArray bytes = header(daide::DiplomacyMessage);
    appendWord(bytes, daide::Command, daide::OBS);
    return bytes;
}

QByteArray makeObserverRefusal()
{
    QByteArray bytes = header(daide::DiplomacyMessage);
    appendWord(bytes, daide::Command, daide::REJ);
    appendWord(bytes, daide::Bracket, daide::OpenBracket);
    appendWord(bytes, daide::Command, daide::OBS);
    appendWord(bytes, daide::Bracket, daide::CloseBracket);
    return withBodyLength(bytes);
}

QByteArray makeMapAcceptance(const QByteArray &mapMessage)
{
    if (classifyServerMessage(mapMessage) != ServerMessage::Map)
        return {};
    // Everything after the MAP token, the parameters' own brackets included, so only the outer
    // pair is added below.
    const QByteArray parameters = mapMessage.mid(daide::FirstTokenOffset + daide::TokenSize);
    QByteArray bytes = header(daide::DiplomacyMessage);
    appendWord(bytes, daide::Command, daide::YES);
    appendWord(bytes, daide::Bracket, daide::OpenBracket);
    appendWord(bytes, daide::Command, daide::MAP);
    bytes.append(parameters);
    appendWord(bytes, daide::Bracket, daide::CloseBracket);
    const qsizetype body = bytes.size() - daide::HeaderSize;
    // The body is six bytes longer than the MAP's own, for YES and two brackets, so a MAP close to
    // the limit has no answer that fits.
    if (body > daide::MaxBodyLength)
        return {};
    // A body of 300 bytes is 012C: 01 goes in here, and withBodyLength later adds 2C.
    bytes[daide::LengthHighOffset] = static_cast<char>(body >> 8);
    return bytes;
}

QByteArray withBodyLength(QByteArray message)
{
    if (message.size() < daide::HeaderSize)
        return message;
    // Only the low byte is set: byte 2 keeps what the builder put there.
    message[daide::LengthLowOffset] = static_cast<char>((message.size() - daide::HeaderSize) & 0xFF);
    return message;
}

ServerMessage classifyServerMessage(const QByteArray &message)
{
    if (message.size() <= daide::TypeOffset)
        return ServerMessage::Other;
    const auto type = static_cast<quint8>(message[daide::TypeOffset]);
    if (type == daide::RepresentationMessage)
        return ServerMessage::Representation;
    // The size is tested before the reads below, which need both bytes of the first token.
    if (type != daide::DiplomacyMessage || message.size() < daide::FirstTokenOffset + daide::TokenSize)
        return ServerMessage::Other;
    if (static_cast<quint8>(message[daide::FirstTokenOffset]) != daide::Command)
        return ServerMessage::Other;
    switch (static_cast<quint8>(message[daide::FirstTokenOffset + 1])) {
    case daide::MAP:
        return ServerMessage::Map;
    case daide::NOW:
        return ServerMessage::TurnReport;
    case daide::SCO:
        return ServerMessage::CentreReport;
    case daide::ORD:
        return ServerMessage::OrderResult;
    case daide::SMR:
        return ServerMessage::Summary;
    case daide::REJ:
        // The header's length bytes are the server's business; the body must be exactly that.
        return message.mid(daide::HeaderSize) == makeObserverRefusal().mid(daide::HeaderSize)
                   ? ServerMessage::ObserverRefused
                   : ServerMessage::Other;
    default:
        return ServerMessage::Other;
    }
}
