/*
 * Reads single facts out of raw DAIDE messages without ever changing them. The readers first ask
 * classifySeatMessage() whether the message is of their kind, then pick tokens by position or walk
 * through bracketed groups with the helpers above them. A message of the wrong kind or shape gives
 * an empty optional, zero counts or false rather than an error. No state is kept between calls, so
 * the readers may be called in any order.
 */
#include "runner/relay/seatmessages.h"

#include "daide/reports.h"
#include "daide/tokens.h"

namespace {

struct Token
{
    quint8 category = 0;
    quint8 value = 0;

    bool is(quint8 c, quint8 v) const { return category == c && value == v; }
};

// Whole tokens after the header; the division drops a trailing piece of one. Callers use this as
// the upper bound for tokenAt().
qsizetype tokenCount(const QByteArray &message)
{
    return (message.size() - daide::HeaderSize) / daide::TokenSize;
}

// Does not check the index: the caller must have compared it with tokenCount() or, for index 0,
// have passed isDiplomacy().
Token tokenAt(const QByteArray &message, qsizetype index)
{
    const qsizetype at = daide::FirstTokenOffset + index * daide::TokenSize;
    return {static_cast<quint8>(message[at]), static_cast<quint8>(message[at + 1])};
}

// The size test comes first so that the type byte is inside the message, and it also guarantees
// one whole token for classifySeatMessage() to read.
bool isDiplomacy(const QByteArray &message)
{
    return message.size() >= daide::FirstTokenOffset + daide::TokenSize &&
           static_cast<quint8>(message[daide::TypeOffset]) == daide::DiplomacyMessage;
}

bool isOpen(const Token &token)
{
    return token.is(daide::Bracket, daide::OpenBracket);
}

bool isClose(const Token &token)
{
    return token.is(daide::Bracket, daide::CloseBracket);
}

// The text of a bracketed run of text tokens starting at index (the opening bracket), and the
// index after its closing bracket; empty when the group is not whole text.
std::optional<std::pair<QByteArray, qsizetype>> textGroup(const QByteArray &message, qsizetype index)
{
    const qsizetype count = tokenCount(message);
    if (index >= count || !isOpen(tokenAt(message, index)))
        return std::nullopt;
    // An empty pair of brackets gives an empty text, which differs from the empty optional. A
    // nested bracket is not a text token and fails the whole group, as does a message that ends
    // before the closing bracket.
    QByteArray text;
    for (qsizetype i = index + 1; i < count; ++i) {
        const Token token = tokenAt(message, i);
        if (isClose(token))
            return std::pair{text, i + 1};
        if (token.category != daide::Text)
            return std::nullopt;
        text.append(static_cast<char>(token.value));
    }
    return std::nullopt;
}

// The power token right after the opening bracket at index.
std::optional<quint8> powerInGroup(const QByteArray &message, qsizetype index)
{
    if (index + 1 >= tokenCount(message) || !isOpen(tokenAt(message, index)))
        return std::nullopt;
    const Token token = tokenAt(message, index + 1);
    // readUnits() uses the returned value as an array index, so nothing but a power token may get
    // through.
    if (!daide::isPower(token.category, token.value))
        return std::nullopt;
    return token.value;
}

// The token after the NOW's turn group, where its units begin.
constexpr qsizetype FirstUnitIndex = 5;
// The NOW itself is token 0 and the opening bracket token 1; the year and closing bracket follow
// at 3 and 4.
constexpr qsizetype SeasonIndex = 2;

} // namespace

// Looks at the first token only. It neither checks the rest nor knows who sent the message, so
// SeatLedger::take() has to combine the result with the direction.
SeatMessage classifySeatMessage(const QByteArray &message)
{
    if (!isDiplomacy(message))
        return SeatMessage::Other;
    const Token first = tokenAt(message, 0);
    if (first.category != daide::Command)
        return SeatMessage::Other;
    switch (first.value) {
    case daide::HLO:
        return SeatMessage::Hello;
    case daide::NME:
        return SeatMessage::Name;
    case daide::NOW:
        return SeatMessage::Turn;
    case daide::SCO:
        return SeatMessage::Centres;
    case daide::SUB:
        return SeatMessage::Submission;
    case daide::MIS:
        return SeatMessage::Missing;
    case daide::CCD:
        return SeatMessage::CivilDisorder;
    default:
        return SeatMessage::Other;
    }
}

std::optional<quint8> readHelloPower(const QByteArray &message)
{
    if (classifySeatMessage(message) != SeatMessage::Hello)
        return std::nullopt;
    return powerInGroup(message, 1);
}

std::optional<SentName> readSentName(const QByteArray &message)
{
    if (classifySeatMessage(message) != SeatMessage::Name)
        return std::nullopt;
    const auto name = textGroup(message, 1);
    if (!name)
        return std::nullopt;
    // The version starts where the name ended: in NME ( A B ) ( 1 ) the name runs from token 1 to
    // 4, so the second group is read from token 5.
    const auto version = textGroup(message, name->second);
    if (!version)
        return std::nullopt;
    return SentName{peerText(name->first), peerText(version->first)};
}

std::optional<quint8> readSeason(const QByteArray &message)
{
    if (classifySeatMessage(message) != SeatMessage::Turn || tokenCount(message) <= SeasonIndex)
        return std::nullopt;
    const Token season = tokenAt(message, SeasonIndex);
    if (season.category != daide::Season)
        return std::nullopt;
    return season.value;
}

UnitCounts readUnits(const QByteArray &message)
{
    UnitCounts counts;
    if (classifySeatMessage(message) != SeatMessage::Turn)
        return counts;
    // Only a bracket opened at depth 0 starts a unit. After the turn, ( FRA FLT BRE ) ( FRA AMY
    // PAR MRT ( PIC GAS ) ) gives France two units and one retreat; the inner bracket opens at
    // depth 1 and is not counted.
    int depth = 0;
    std::optional<quint8> owner;
    for (qsizetype i = FirstUnitIndex; i < tokenCount(message); ++i) {
        const Token token = tokenAt(message, i);
        if (isOpen(token)) {
            if (depth++ == 0) {
                owner = powerInGroup(message, i);
                if (owner)
                    ++counts.units.at(*owner);
            }
        } else if (isClose(token)) {
            // A stray closing bracket must not take the depth below 0, or the next unit's bracket
            // would no longer be seen as an outer one.
            depth = std::max(depth - 1, 0);
        } else if (owner && depth > 0 && token.is(daide::Parameter, daide::MRT)) {
            ++counts.retreating.at(*owner);
            owner.reset(); // one unit retreats once, however many provinces it may go to
        }
    }
    return counts;
}

std::array<int, 7> readCentreCounts(const QByteArray &message)
{
    std::array<int, 7> counts{};
    if (classifySeatMessage(message) != SeatMessage::Centres)
        return counts;
    for (const CentreOwnership &centre : readCentres(message))
        if (centre.owner >= 1 && centre.owner <= daide::PowerCount)
            ++counts.at(static_cast<size_t>(centre.owner - 1));
    return counts;
}

bool missesNothing(const QByteArray &message)
{
    return classifySeatMessage(message) == SeatMessage::Missing && tokenCount(message) == 1;
}

std::optional<quint8> readDisorderPower(const QByteArray &message)
{
    if (classifySeatMessage(message) != SeatMessage::CivilDisorder)
        return std::nullopt;
    return powerInGroup(message, 1);
}

QByteArray powerAbbreviation(quint8 power)
{
    // The order is that of the token values, which serve as indexes: 4 gives "ITA", and 7 is
    // already out of range.
    static const std::array<QByteArray, daide::PowerCount> names = {"AUS", "ENG", "FRA", "GER",
                                                                    "ITA", "RUS", "TUR"};
    return power < daide::PowerCount ? names.at(power) : QByteArray("???");
}
