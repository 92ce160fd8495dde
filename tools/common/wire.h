#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The DAIDE wire format as the practice tools speak it: a 4-byte header (type, pad, body
// length big-endian) and, for diplomacy messages, a body of 2-byte tokens. Written apart
// from the program's own observer code on purpose, so that the two check each other.
namespace wire {

enum MessageType : quint8
{
    IM = 0,
    RM = 1,
    DM = 2,
    FM = 3,
    EM = 4
};

using Token = quint16;
using Tokens = QList<Token>;

// Standard token values.
constexpr Token OpenBracket = 0x4000;
constexpr Token CloseBracket = 0x4001;
constexpr Token PowerBase = 0x4100; // AUS .. TUR are PowerBase + 0 .. 6
constexpr Token AMY = 0x4200;
constexpr Token HLD = 0x4322;
constexpr Token SUC = 0x4500;
constexpr Token RET = 0x4506;
constexpr Token SPR = 0x4700;
constexpr Token SUM = 0x4701;
constexpr Token FAL = 0x4702;
constexpr Token AUT = 0x4703;
constexpr Token WIN = 0x4704;
constexpr Token CCD = 0x4800;
constexpr Token HLO = 0x4804;
constexpr Token MAP = 0x4809;
constexpr Token MIS = 0x480B;
constexpr Token NME = 0x480C;
constexpr Token NOT = 0x480D;
constexpr Token NOW = 0x480E;
constexpr Token OBS = 0x480F;
constexpr Token ORD = 0x4811;
constexpr Token REJ = 0x4814;
constexpr Token SCO = 0x4815;
constexpr Token SUB = 0x4818;
constexpr Token THX = 0x481A;
constexpr Token TME = 0x481B;
constexpr Token YES = 0x481C;
constexpr Token ADM = 0x481D;
constexpr Token SMR = 0x481E;
constexpr Token LVL = 0x4903;
constexpr Token UNO = 0x490B;
constexpr Token TextBase = 0x4B00;

constexpr int kPowers = 7;
constexpr int kProvinces = 75;

inline Token power(int index)
{
    return Token(PowerBase + index);
}
inline Token number(int value)
{
    return Token(value & 0x3FFF);
}
Token province(int index);
bool isSupplyCentre(int index);
QByteArray powerName(int index);

// Text as a run of text tokens, one per character.
Tokens text(const QByteArray &characters);
// A group: the tokens between an opening and a closing bracket.
Tokens group(const Tokens &inside);

QByteArray message(MessageType type, const QByteArray &body);
QByteArray diplomacy(const Tokens &tokens);
QByteArray initialMessage();
// The representation of the standard map: one entry per power and province, each the token
// followed by its three-letter name and a terminating zero.
QByteArray standardRepresentation();

// Takes one whole message off the front of the buffer, or nothing while it is incomplete.
std::optional<QByteArray> takeMessage(QByteArray &buffer);
MessageType typeOf(const QByteArray &message);
Tokens tokensOf(const QByteArray &message);
// The characters of the text tokens from position `at` on, until the first other token.
QByteArray textAt(const Tokens &tokens, qsizetype at);

} // namespace wire
