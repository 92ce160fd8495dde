/*
 * Builds up what is known of one seat from the messages in both directions. take() sorts a message
 * by direction and kind, and its helpers change the same m_facts, whose order flags awaitsOrders()
 * reads later. Whether orders are due is worked out when a NOW arrives, from the power and centre
 * counts learnt before it; an HLO or SCO that comes later does not change the answer for that
 * turn.
 */
#include "runner/relay/seatledger.h"

#include "daide/reports.h"
#include "daide/tokens.h"

namespace {

// Whether a turn of this season asks the power for orders: units to move in Spring and Fall,
// dislodged units in Summer and Autumn, builds or removals in Winter when its units and
// centres differ.
bool dueThisSeason(quint8 season, quint8 power, const UnitCounts &units,
                   const std::optional<std::array<int, 7>> &centres)
{
    switch (season) {
    case daide::SPR:
    case daide::FAL:
        return units.units.at(power) > 0;
    case daide::SUM:
    case daide::AUT:
        return units.retreating.at(power) > 0;
    // Five centres and four units mean a build, four and five a removal, equal numbers nothing.
    // Before the first SCO nothing counts as due.
    case daide::WIN:
        return centres && centres->at(power) != units.units.at(power);
    default:
        return false;
    }
}

} // namespace

bool awaitsOrders(const SeatFacts &facts)
{
    return facts.ordersDue && (!facts.ordersSent || facts.ordersMissing);
}

void SeatLedger::take(Direction direction, const QByteArray &message, qint64 atMs)
{
    const SeatMessage kind = classifySeatMessage(message);
    if (direction == Direction::FromBot) {
        // An NME that cannot be read leaves sent empty, so a later one may still fill it. Once
        // filled it stays, even when the bot connects again.
        if (kind == SeatMessage::Name && !m_facts.sent) {
            m_facts.sent = readSentName(message);
            if (m_facts.sent)
                m_facts.namedAtMs = atMs;
        } else if (kind == SeatMessage::Submission) {
            onSubmission(atMs);
        }
        return;
    }
    switch (kind) {
    case SeatMessage::Hello:
        if (const std::optional<quint8> power = readHelloPower(message))
            m_facts.power = power;
        break;
    case SeatMessage::Turn:
        onTurn(message, atMs);
        break;
    case SeatMessage::Centres:
        m_centres = readCentreCounts(message);
        break;
    case SeatMessage::Missing:
        onMissing(message);
        break;
    case SeatMessage::CivilDisorder:
        // Two empty optionals compare equal, so without the first test a CCD that names no power
        // would count against a seat whose power is unknown.
        if (m_facts.power && readDisorderPower(message) == m_facts.power)
            ++m_facts.civilDisorders;
        break;
    default:
        break;
    }
}

void SeatLedger::onTurn(const QByteArray &message, qint64 atMs)
{
    const std::optional<TurnReport> report = readTurnReport(message);
    const std::optional<quint8> season = readSeason(message);
    if (!report || !season)
        return;
    m_facts.turn = report->seasonName + QString::number(report->year);
    m_facts.turnStartedMs = atMs;
    m_facts.ordersDue =
        m_facts.power && dueThisSeason(*season, *m_facts.power, readUnits(message), m_centres);
    m_facts.ordersSent = false;
    m_facts.ordersMissing = false;
}

void SeatLedger::onSubmission(qint64 atMs)
{
    // Must run before ordersSent is set, so that only the first SUB of a turn is timed: a NOW at
    // 12000 with SUBs at 12350 and 12900 adds the single delay 350.
    if (!m_facts.ordersSent && m_facts.turnStartedMs >= 0)
        m_facts.orderDelaysMs.append(atMs - m_facts.turnStartedMs);
    m_facts.ordersSent = true;
    m_facts.ordersMissing = false;
}

void SeatLedger::onMissing(const QByteArray &message)
{
    const bool nothing = missesNothing(message);
    if (!nothing)
        ++m_facts.missingNotices;
    // Before any SUB the turn waits anyway; after one, the server's word decides.
    if (m_facts.ordersSent)
        m_facts.ordersMissing = !nothing;
}

void SeatLedger::linkOpened()
{
    ++m_facts.connections;
    ++m_facts.openLinks;
}

void SeatLedger::linkClosed()
{
    m_facts.openLinks = std::max(m_facts.openLinks - 1, 0);
    m_facts.disconnected = true;
}
