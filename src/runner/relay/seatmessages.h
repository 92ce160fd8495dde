#pragma once

#include <QByteArray>

#include <array>
#include <optional>

// Readers for the messages the relay looks at between one bot and its server. Each takes one
// whole message, header included, as the receive buffer hands it out, copes with any bytes and
// reads only within the message. Powers are token values: AUS 0 to TUR 6.

enum class SeatMessage
{
    Other,
    Hello,         // HLO ( power ) ( passcode ) ( variant ), server to bot
    Name,          // NME ( name ) ( version ), bot to server
    Turn,          // NOW ( season year ) units
    Centres,       // SCO ( power centres ) ...
    Submission,    // SUB orders, bot to server
    Missing,       // MIS, server to bot: what is still missing, or nothing
    CivilDisorder, // CCD ( power ), server to bot
};

SeatMessage classifySeatMessage(const QByteArray &message);

// The power an HLO gives the bot; empty when its first group holds no power.
std::optional<quint8> readHelloPower(const QByteArray &message);

struct SentName
{
    QByteArray name;
    QByteArray version;

    bool operator==(const SentName &) const = default;
};

// The name and version of an NME; empty unless both groups are whole.
std::optional<SentName> readSentName(const QByteArray &message);

// The units a NOW lists, counted per power, and among them those that must retreat.
struct UnitCounts
{
    std::array<int, 7> units{};
    std::array<int, 7> retreating{};
};

UnitCounts readUnits(const QByteArray &message);

// The season token value of a NOW; empty when there is none where it belongs.
std::optional<quint8> readSeason(const QByteArray &message);

// Centres per power in an SCO.
std::array<int, 7> readCentreCounts(const QByteArray &message);

// Whether an MIS says that nothing is missing: the command alone.
bool missesNothing(const QByteArray &message);

// The power a CCD names.
std::optional<quint8> readDisorderPower(const QByteArray &message);

// "AUS" to "TUR" for a power token value, "???" for any other.
QByteArray powerAbbreviation(quint8 power);
