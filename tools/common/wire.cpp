/*
 * Builds and takes apart the messages that a DAIDE server and its clients exchange. Outgoing,
 * token lists made with text and group go through diplomacy, which writes each token high byte
 * first, and message, which puts the header in front. Incoming, takeMessage cuts whole messages
 * off a stream buffer, and tokensOf turns a body back into tokens for textAt and the callers.
 * Nothing is remembered between calls, so unfinished input has to stay in the caller's buffer.
 */
#include "wire.h"

#include <array>

namespace wire {
namespace {

// The standard map's provinces in token order. The category of each token says whether
// it is inland, sea, coastal or bicoastal and whether it is a supply centre.
constexpr std::array<const char *, kProvinces> kProvinceNames = {
    "BOH", "BUR", "GAL", "RUH", "SIL", "TYR", "UKR", "BUD", "MOS", "MUN", "PAR", "SER", "VIE", "WAR", "ADR",
    "AEG", "BAL", "BAR", "BLA", "EAS", "ECH", "GOB", "GOL", "HEL", "ION", "IRI", "MAO", "NAO", "NTH", "NWG",
    "SKA", "TYS", "WES", "ALB", "APU", "ARM", "CLY", "FIN", "GAS", "LVN", "NAF", "PIC", "PIE", "PRU", "SYR",
    "TUS", "WAL", "YOR", "ANK", "BEL", "BER", "BRE", "CON", "DEN", "EDI", "GRE", "HOL", "KIE", "LON", "LVP",
    "MAR", "NAP", "NWY", "POR", "ROM", "RUM", "SEV", "SMY", "SWE", "TRI", "TUN", "VEN", "BUL", "SPA", "STP"};

constexpr std::array<const char *, kPowers> kPowerNames = {"AUS", "ENG", "FRA", "GER", "ITA", "RUS", "TUR"};

// The bounds follow the order of kProvinceNames, so moving a name there changes its category. The
// lowest bit marks a supply centre: index 7, BUD, gives 0x51 and so the token 0x5107.
quint8 provinceCategory(int index)
{
    if (index < 7)
        return 0x50; // inland
    if (index < 14)
        return 0x51; // inland, supply centre
    if (index < 33)
        return 0x52; // sea
    if (index < 48)
        return 0x54; // coastal
    if (index < 72)
        return 0x55; // coastal, supply centre
    return 0x57;     // bicoastal, supply centre
}

} // namespace

Token province(int index)
{
    return Token(provinceCategory(index) << 8 | index);
}

bool isSupplyCentre(int index)
{
    return (provinceCategory(index) & 1) != 0;
}

QByteArray powerName(int index)
{
    return kPowerNames.at(index);
}

Tokens text(const QByteArray &characters)
{
    Tokens tokens;
    // The cast to quint8 keeps a byte above 0x7F from being sign-extended over the 0x4B of the
    // text category.
    for (const char c : characters)
        tokens.append(Token(TextBase | quint8(c)));
    return tokens;
}

Tokens group(const Tokens &inside)
{
    return Tokens{OpenBracket} + inside + Tokens{CloseBracket};
}

QByteArray message(MessageType type, const QByteArray &body)
{
    QByteArray bytes;
    bytes.reserve(4 + body.size());
    bytes.append(char(type));
    bytes.append('\0');
    // The length field has 16 bits, so a body may hold at most 65535 bytes. The map's 82 entries
    // of 6 bytes make 492, written as 0x01 0xEC.
    bytes.append(char(body.size() >> 8 & 0xFF));
    bytes.append(char(body.size() & 0xFF));
    return bytes + body;
}

QByteArray diplomacy(const Tokens &tokens)
{
    QByteArray body;
    body.reserve(tokens.size() * 2);
    for (const Token token : tokens) {
        body.append(char(token >> 8));
        body.append(char(token & 0xFF));
    }
    return message(DM, body);
}

QByteArray initialMessage()
{
    return message(IM, QByteArray::fromHex("0001DA10"));
}

QByteArray standardRepresentation()
{
    QByteArray body;
    const auto entry = [&body](Token token, const char *name) {
        body.append(char(token >> 8));
        body.append(char(token & 0xFF));
        body.append(name, 3);
        body.append('\0');
    };
    for (int p = 0; p < kPowers; ++p)
        entry(power(p), kPowerNames.at(p));
    for (int p = 0; p < kProvinces; ++p)
        entry(province(p), kProvinceNames.at(p));
    return message(RM, body);
}

std::optional<QByteArray> takeMessage(QByteArray &buffer)
{
    if (buffer.size() < 4)
        return std::nullopt;
    const qsizetype length = 4 + (quint8(buffer.at(2)) << 8 | quint8(buffer.at(3)));
    // The buffer stays untouched until the whole message is there, so the caller can append more
    // bytes and ask again.
    if (buffer.size() < length)
        return std::nullopt;
    QByteArray taken = buffer.left(length);
    buffer.remove(0, length);
    return taken;
}

MessageType typeOf(const QByteArray &message)
{
    return MessageType(quint8(message.at(0)));
}

Tokens tokensOf(const QByteArray &message)
{
    Tokens tokens;
    // A lone last byte of an odd body is dropped.
    for (qsizetype i = 4; i + 1 < message.size(); i += 2)
        tokens.append(Token(quint8(message.at(i)) << 8 | quint8(message.at(i + 1))));
    return tokens;
}

QByteArray textAt(const Tokens &tokens, qsizetype at)
{
    QByteArray characters;
    for (; at < tokens.size() && (tokens.at(at) & 0xFF00) == TextBase; ++at)
        characters.append(char(tokens.at(at) & 0xFF));
    return characters;
}

} // namespace wire
