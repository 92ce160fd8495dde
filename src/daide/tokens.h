#pragma once

#include <QtGlobal>

// The DAIDE message layout and the token values this program reads or sends, kept in one place so
// that the framing, the reports and the records agree on every offset.
namespace daide {

// Message types, the first header byte.
constexpr quint8 InitialMessage = 0;
constexpr quint8 RepresentationMessage = 1;
constexpr quint8 DiplomacyMessage = 2;
constexpr quint8 FinalMessage = 3;
constexpr quint8 ErrorMessage = 4;

// Header: type, pad, then the body length big-endian. Offsets count from the first header byte.
constexpr qsizetype TypeOffset = 0;
constexpr qsizetype PadOffset = 1;
constexpr qsizetype LengthHighOffset = 2;
constexpr qsizetype LengthLowOffset = 3;
constexpr qsizetype HeaderSize = 4;
constexpr qsizetype MaxBodyLength = 65535;

// A token is two bytes, category then value; the first token of a body lies at offsets 4 and 5.
constexpr qsizetype TokenSize = 2;
constexpr qsizetype FirstTokenOffset = HeaderSize;

// Token categories (first byte). Integers take the whole range 0x00 to 0x3F.
constexpr quint8 IntegerLast = 0x3F;
constexpr quint8 Bracket = 0x40;
constexpr quint8 Power = 0x41;
constexpr quint8 Season = 0x47;
constexpr quint8 Command = 0x48;
constexpr quint8 Parameter = 0x49;
constexpr quint8 Text = 0x4B;
constexpr quint8 ProvinceFirst = 0x50;
constexpr quint8 ProvinceLast = 0x57;

// Values within the bracket category.
constexpr quint8 OpenBracket = 0x00;
constexpr quint8 CloseBracket = 0x01;

// Values within the command category: the only commands this program sends or acts on.
constexpr quint8 MAP = 0x09;
constexpr quint8 NOW = 0x0E;
constexpr quint8 OBS = 0x0F;
constexpr quint8 ORD = 0x11;
constexpr quint8 REJ = 0x14;
constexpr quint8 SCO = 0x15;
constexpr quint8 YES = 0x1C;
constexpr quint8 SMR = 0x1E;

// Commands the relay reads between a bot and its server.
constexpr quint8 CCD = 0x00;
constexpr quint8 HLO = 0x04;
constexpr quint8 MIS = 0x0B;
constexpr quint8 NME = 0x0C;
constexpr quint8 NOT = 0x0D;
constexpr quint8 SUB = 0x18;

// Within the parameter category: a unit that must retreat, in a NOW.
constexpr quint8 MRT = 0x04;

// Values within the season category.
constexpr quint8 SPR = 0x00;
constexpr quint8 SUM = 0x01;
constexpr quint8 FAL = 0x02;
constexpr quint8 AUT = 0x03;
constexpr quint8 WIN = 0x04;

// The Initial Message carries protocol version 1 and this magic number.
constexpr quint16 ProtocolVersion = 1;
constexpr quint16 MagicNumber = 0xDA10;

constexpr bool isInteger(quint8 category)
{
    return category <= IntegerLast;
}
constexpr bool isProvince(quint8 category)
{
    return category >= ProvinceFirst && category <= ProvinceLast;
}

// The seven powers are the values 0 (AUS) to 6 (TUR) of the power category.
constexpr quint8 PowerCount = 7;
constexpr bool isPower(quint8 category, quint8 value)
{
    return category == Power && value < PowerCount;
}

// Records name a power by its token value plus one: AUS 1 to TUR 7.
constexpr int powerNumber(quint8 powerValue)
{
    return powerValue + 1;
}

} // namespace daide
