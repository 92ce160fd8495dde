/*
 * Builds messages from the inside out: text and numbers become 16-bit tokens, tokenBytes() lays
 * them out high byte first, and message() puts the four-byte header in front. The now(), sco() and
 * smr() builders differ only in the tokens they assemble and all go out through dm(). Nothing is
 * checked against the protocol, so a test may also state odd messages.
 */
#include "support/daidemessages.h"

#include "daide/tokens.h"

namespace daidetest {

namespace {

constexpr quint16 Open = 0x4000;
constexpr quint16 Close = 0x4001;

quint16 token(quint8 category, quint8 value)
{
    return static_cast<quint16>(category << 8 | value);
}

} // namespace

// The header is the type, a zero byte and the body's length in bytes, high byte first: a body of
// 300 bytes gives 01 2C. Only the low 16 bits of the length are written, so a body must stay below
// 65536 bytes.
QByteArray message(quint8 type, const QByteArray &body)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(type));
    bytes.append('\0');
    bytes.append(static_cast<char>(body.size() >> 8 & 0xFF));
    bytes.append(static_cast<char>(body.size() & 0xFF));
    return bytes + body;
}

QByteArray tokenBytes(const Tokens &tokens)
{
    QByteArray bytes;
    for (const quint16 t : tokens) {
        bytes.append(static_cast<char>(t >> 8));
        bytes.append(static_cast<char>(t & 0xFF));
    }
    return bytes;
}

QByteArray dm(const Tokens &tokens)
{
    return message(daide::DiplomacyMessage, tokenBytes(tokens));
}

QByteArray rm(const QByteArray &body)
{
    return message(daide::RepresentationMessage, body);
}

Tokens text(const QByteArray &characters)
{
    Tokens tokens;
    for (const char c : characters)
        tokens.append(token(daide::Text, static_cast<quint8>(c)));
    return tokens;
}

// The year goes in as a bare number, without a category byte: 1901 is sent as 07 6D.
QByteArray now(quint8 season, quint16 year, const Tokens &units)
{
    return dm(Tokens{token(daide::Command, daide::NOW), Open, token(daide::Season, season), year, Close} +
              units);
}

QByteArray sco(const QList<Tokens> &groups)
{
    Tokens tokens{token(daide::Command, daide::SCO)};
    for (const Tokens &group : groups)
        tokens += Tokens{Open} + group + Tokens{Close};
    return dm(tokens);
}

// The elimination year is added only when set, so a survivor's entry ends right after its centre
// count.
Tokens entryTokens(const Entry &entry)
{
    Tokens tokens{Open, token(daide::Power, entry.power), Open};
    tokens += text(entry.name);
    tokens += Tokens{Close, Open};
    tokens += text(entry.version);
    tokens += Tokens{Close, entry.centres};
    if (entry.eliminationYear)
        tokens.append(*entry.eliminationYear);
    tokens.append(Close);
    return tokens;
}

QByteArray smr(quint8 season, quint16 year, const QList<Entry> &entries)
{
    Tokens tokens{token(daide::Command, daide::SMR), Open, token(daide::Season, season), year, Close};
    for (const Entry &entry : entries)
        tokens += entryTokens(entry);
    return dm(tokens);
}

// The centres add up to 34, as many as the standard board has.
QList<Entry> sevenEntries()
{
    return {
        {0, "Alpha", "1.0", 5, std::nullopt},  {1, "Beta", "2", 0, 1905},
        {2, "Gamma", "0.9b", 9, std::nullopt}, {3, "Delta", "3", 6, std::nullopt},
        {4, "Epsilon", "1", 0, 1908},          {5, "Zeta", "4.2", 8, std::nullopt},
        {6, "Eta", "7", 6, std::nullopt},
    };
}

} // namespace daidetest
