#include "daide/reports.h"

#include "daide/tokens.h"

namespace {

// Offsets shared by NOW and SMR: the turn sits in brackets right after the command.
constexpr qsizetype SeasonOffset = 8;
constexpr qsizetype YearOffset = 10;
constexpr qsizetype TurnEnd = 12;

// The first group's power or UNO token of an SCO, and the first power token of an SMR.
constexpr qsizetype FirstGroupOffset = 8;
constexpr qsizetype FirstEntryOffset = 16;

quint8 byteAt(const QByteArray &message, qsizetype position)
{
    return static_cast<quint8>(message[position]);
}

int wordAt(const QByteArray &message, qsizetype position)
{
    return byteAt(message, position) * 256 + byteAt(message, position + 1);
}

// True when a whole token starts at position.
bool tokenAt(const QByteArray &message, qsizetype position)
{
    return position >= 0 && position + 1 < message.size();
}

} // namespace

QString seasonName(quint8 seasonValue)
{
    switch (seasonValue) {
    case daide::SPR:
        return QStringLiteral("Spring ");
    case daide::SUM:
        return QStringLiteral("Summer ");
    case daide::FAL:
        return QStringLiteral("Fall ");
    case daide::AUT:
        return QStringLiteral("Autumn ");
    case daide::WIN:
        return QStringLiteral("Winter ");
    default:
        return QStringLiteral("Unknown ");
    }
}

std::optional<TurnReport> readTurnReport(const QByteArray &message)
{
    if (message.size() < TurnEnd || byteAt(message, SeasonOffset) != daide::Season)
        return std::nullopt;
    TurnReport report;
    report.seasonName = seasonName(byteAt(message, SeasonOffset + 1));
    report.year = static_cast<quint16>(wordAt(message, YearOffset));
    return report;
}

QList<CentreOwnership> readCentres(const QByteArray &message)
{
    QList<CentreOwnership> centres;
    std::optional<int> owner;
    for (qsizetype p = FirstGroupOffset; tokenAt(message, p); p += daide::TokenSize) {
        const quint8 category = byteAt(message, p);
        const quint8 value = byteAt(message, p + 1);
        if (category == daide::Bracket) {
            // A closing bracket is always followed by the next group's opening one: pass both at once
            // so the step lands on that group's power or UNO.
            p += daide::TokenSize;
        } else if (category == daide::Power) {
            owner = daide::powerNumber(value);
        } else if (category == daide::Parameter) {
            owner = 0;
        } else if (daide::isProvince(category) && owner) {
            centres.append({*owner, value});
        }
    }
    return centres;
}

QByteArray ReadText(const QByteArray &message, qsizetype position)
{
    QByteArray text;
    for (qsizetype k = position; tokenAt(message, k) && byteAt(message, k) == daide::Text;
         k += daide::TokenSize)
        text.append(message[k + 1]);
    return text;
}

QByteArray peerText(const QByteArray &text)
{
    return text.left(kLongestPeerText);
}

bool summaryNamesItsTurn(const QByteArray &message)
{
    return message.size() >= TurnEnd;
}

GameSummary readSummary(const QByteArray &message)
{
    GameSummary summary;
    if (summaryNamesItsTurn(message))
        summary.year = wordAt(message, YearOffset);

    qsizetype p = FirstEntryOffset;
    while (tokenAt(message, p)) {
        PowerResult result;
        const bool isPower = daide::isPower(byteAt(message, p), byteAt(message, p + 1));
        result.power = daide::powerNumber(byteAt(message, p + 1));
        p += 2 * daide::TokenSize; // the power and the name's opening bracket
        result.name = ReadText(message, p);
        p += daide::TokenSize * result.name.size() + 2 * daide::TokenSize;
        result.version = ReadText(message, p);
        p += daide::TokenSize * result.version.size() + daide::TokenSize;
        result.name = peerText(result.name);
        result.version = peerText(result.version);
        if (!tokenAt(message, p))
            break;
        result.centres = byteAt(message, p + 1);
        p += daide::TokenSize;
        if (result.centres == 0) {
            if (!tokenAt(message, p))
                break;
            if (daide::isInteger(byteAt(message, p))) {
                result.eliminationYear = wordAt(message, p);
                p += daide::TokenSize;
            }
        }
        p += 2 * daide::TokenSize; // the entry's closing bracket and the next entry's opening one
        // An entry for no power is walked over whole, so the entries after it stay in step.
        if (isPower)
            summary.powers.append(result);
    }
    return summary;
}
