/*
 * Spells out messages as flat token lists and hands each list to dm, which makes the message
 * bytes. Nesting exists only as Open and Close tokens, so every list must balance its own
 * brackets. The unit builder stops short of dm and yields bare tokens, to be joined into a larger
 * list.
 */
#pragma once

#include "support/daidemessages.h"

// The tokens and messages the relay tests speak: a few powers, provinces and commands, and the
// messages built from them, so a test names a message rather than counting its bytes.
namespace relaytest {

using daidetest::dm;
using daidetest::Tokens;

inline constexpr quint16 Open = 0x4000;
inline constexpr quint16 Close = 0x4001;
inline constexpr quint16 AUS = 0x4100;
inline constexpr quint16 ENG = 0x4101;
inline constexpr quint16 ITA = 0x4104;
inline constexpr quint16 AMY = 0x4200;
inline constexpr quint16 FLT = 0x4201;
inline constexpr quint16 CCD = 0x4800;
inline constexpr quint16 HLO = 0x4804;
inline constexpr quint16 MIS = 0x480B;
inline constexpr quint16 NME = 0x480C;
inline constexpr quint16 NOT = 0x480D;
inline constexpr quint16 SUB = 0x4818;
inline constexpr quint16 HLD = 0x4322;
inline constexpr quint16 MRT = 0x4904;
inline constexpr quint16 LVL = 0x4903;
inline constexpr quint16 SCO = 0x4815;
inline constexpr quint16 VIE = 0x5500;
inline constexpr quint16 LON = 0x5501;
inline constexpr quint16 ROM = 0x5502;
inline constexpr quint16 NAP = 0x5503;
// Seasons are low bytes alone: WIN is 4 here, while the full token is 0x4704.
inline constexpr quint8 SPR = 0;
inline constexpr quint8 SUM = 1;
inline constexpr quint8 FAL = 2;
inline constexpr quint8 WIN = 4;

// For AUS this reads HLO (AUS) (1234) ((LVL 0)); values below 0x4000 are plain numbers.
inline QByteArray hello(quint16 power)
{
    return dm(Tokens{HLO, Open, power, Close, Open, 1234, Close, Open, Open, LVL, 0, Close, Close});
}

inline QByteArray name(const QByteArray &who, const QByteArray &version)
{
    return dm(Tokens{NME, Open} + daidetest::text(who) + Tokens{Close, Open} + daidetest::text(version) +
              Tokens{Close});
}

// The unit is fixed as an army and the order as a hold: SUB ((AUS AMY VIE) HLD).
inline QByteArray submission(quint16 power, quint16 province)
{
    return dm(Tokens{SUB, Open, Open, power, AMY, province, Close, HLD, Close});
}

inline Tokens unit(quint16 power, quint16 kind, quint16 province)
{
    return {Open, power, kind, province, Close};
}

} // namespace relaytest
