#include "gameplan.h"

#include <QRandomGenerator>

using namespace wire;

namespace {

constexpr int kFirstYear = 1901;
constexpr MessageType kNoSuchType = MessageType(7);
constexpr Token kMeaningless = 0xFFFF;

// Nonsense framed correctly, so that a reader cutting the stream by its headers stays in step.
// Each one could pass, to a careless reader, for something it is not: a report, a summary.
QList<QByteArray> garbage()
{
    return {
        message(kNoSuchType, QByteArray::fromHex("480E")),
        message(MessageType(0xFF), {}),
        message(DM, {}),
        message(DM, QByteArray::fromHex("48")),         // cut inside its first token
        message(DM, QByteArray::fromHex("480E400047")), // NOW of odd length, cut inside its season
        diplomacy({NOW, OpenBracket, SPR}),             // NOW cut before its year
        // NOW with its brackets the wrong way round and no season
        diplomacy({NOW, CloseBracket, OpenBracket, number(kFirstYear), OpenBracket}),
        message(DM, QByteArray::fromHex("48154000410055")), // SCO cut inside a province
        diplomacy({SCO, CloseBracket, CloseBracket, CloseBracket}),
        diplomacy({SCO, OpenBracket, province(7), province(8), CloseBracket}), // centres of nobody
        diplomacy({SMR, OpenBracket, FAL}),                                    // SMR cut before its year
        diplomacy({SMR, CloseBracket}), // a summary of one closing bracket
        diplomacy({kMeaningless, Token(0x7A7A), Token(0x0000), Token(0x5FFF)}),
        message(FM, {}),
        message(EM, QByteArray::fromHex("0001")),
    };
}

// A diplomacy message whose header promises far more than the few bytes that follow it, so
// that every later message is taken for the rest of its body.
QByteArray overlongHeader()
{
    return QByteArray::fromHex("0200FFFF480E");
}

// Supply centres by province index, with their owners at the start of a standard game.
struct Board
{
    std::array<int, kProvinces> owner{};
    std::array<int, kPowers> eliminated{}; // year, 0 while the power still holds a centre

    Board()
    {
        owner.fill(-1);
        const std::array<std::array<int, 4>, kPowers> homes = {{{7, 69, 12, -1},
                                                                {54, 58, 59, -1},
                                                                {51, 60, 10, -1},
                                                                {50, 57, 9, -1},
                                                                {61, 64, 71, -1},
                                                                {8, 66, 74, 13},
                                                                {48, 52, 67, -1}}};
        for (int p = 0; p < kPowers; ++p)
            for (const int centre : homes.at(p))
                if (centre >= 0)
                    owner.at(centre) = p;
    }

    QList<int> centresOf(int power) const
    {
        QList<int> centres;
        for (int c = 0; c < kProvinces; ++c)
            if (isSupplyCentre(c) && owner.at(c) == power)
                centres.append(c);
        return centres;
    }
};

class Planner
{
public:
    Planner(const GameSettings &settings, const std::array<Seat, kPowers> &seats)
        : m_settings(settings), m_seats(seats), m_random(settings.seed),
          m_victim(int(m_random.bounded(kPowers)))
    {}

    QList<Step> run()
    {
        const int last = kFirstYear + std::max(m_settings.years, 1) - 1;
        if (!m_settings.scoEveryTurn)
            send(sco()); // the opening position, before the first turn
        for (int year = kFirstYear; year <= last; ++year) {
            turn(SPR, year);
            send(diplomacy(Tokens{TME} + group({number(60)})));
            orders(SPR, year);
            turn(FAL, year);
            send(diplomacy(Tokens{TME} + group({number(60)})));
            send(diplomacy(Tokens{NOT} + group(Tokens{CCD} + group({power((year + m_victim) % kPowers)}))));
            orders(FAL, year);
            fall(year, last);
            if (!m_settings.scoEveryTurn)
                send(sco());
            if (year < last) {
                turn(WIN, year);
                send(diplomacy(Tokens{ADM} + group(text("Server")) + group(text("Adjustments due"))));
            }
        }
        send(summary(last));
        return m_steps;
    }

private:
    void send(const QByteArray &bytes, bool isTurn = false)
    {
        m_steps.append(Step{bytes, isTurn});
        if (isTurn && ++m_turns == m_settings.desyncAfter)
            m_steps.append(Step{overlongHeader(), false});
        if (m_settings.garbage)
            for (const QByteArray &junk : garbage())
                m_steps.append(Step{junk, false});
    }

    void turn(Token season, int year)
    {
        if (m_settings.scoEveryTurn)
            send(sco());
        Tokens now{NOW};
        now += group({season, number(year)});
        quint8 withUnits = 0;
        for (int p = 0; p < kPowers; ++p)
            for (const int centre : m_board.centresOf(p)) {
                now += group({power(p), AMY, province(centre)});
                withUnits |= quint8(1 << p);
            }
        const qsizetype at = m_steps.size();
        send(diplomacy(now), true);
        if (season == SPR || season == FAL)
            m_steps[at].ordersFrom = withUnits;
        if (m_settings.noise)
            noise();
    }

    // What real servers also send and an observer must pass over.
    void noise()
    {
        send(diplomacy(Tokens{MAP} + group(text("STANDARD"))));
        send(diplomacy(Tokens{HLO} + group({UNO}) + group({number(0)}) + group(group({LVL, number(0)}))));
        send(diplomacy({MIS}));
        send(diplomacy(Tokens{CCD} + group({power(m_victim)})));
        if (!m_sentError) {
            send(message(EM, QByteArray::fromHex("0008")));
            m_sentError = true;
        }
    }

    // The result of every unit's order, all in one write after the turn, as servers send them.
    // Every unit holds; in the Fall the victim's first unit is dislodged.
    void orders(Token season, int year)
    {
        QByteArray burst;
        for (int p = 0; p < kPowers; ++p) {
            const QList<int> centres = m_board.centresOf(p);
            for (const int centre : centres) {
                const bool dislodged = season == FAL && p == m_victim && centre == centres.first();
                Tokens order{ORD};
                order += group({season, number(year)});
                order += group(group({power(p), AMY, province(centre)}) + Tokens{HLD});
                order += group({dislodged ? RET : SUC});
                burst += diplomacy(order);
            }
        }
        send(burst);
    }

    // The victim loses its share for this year, and a few neutral centres find owners.
    void fall(int year, int last)
    {
        const QList<int> held = m_board.centresOf(m_victim);
        const int yearsLeft = last - year + 1;
        const int losing = (int(held.size()) + yearsLeft - 1) / yearsLeft;
        for (int i = 0; i < losing; ++i)
            m_board.owner.at(held.at(i)) = otherPower();
        const QList<int> neutral = m_board.centresOf(-1);
        for (int i = 0; i < neutral.size() && i < 3; ++i)
            m_board.owner.at(neutral.at(i)) = otherPower();
        if (m_board.centresOf(m_victim).isEmpty() && m_board.eliminated.at(m_victim) == 0)
            m_board.eliminated.at(m_victim) = year;
    }

    int otherPower()
    {
        const int offset = 1 + int(m_random.bounded(kPowers - 1));
        return (m_victim + offset) % kPowers;
    }

    QByteArray sco() const
    {
        Tokens tokens{SCO};
        for (int p = 0; p < kPowers; ++p) {
            const QList<int> centres = m_board.centresOf(p);
            if (centres.isEmpty() && !m_settings.emptyGroups)
                continue;
            Tokens inside{power(p)};
            for (const int centre : centres)
                inside.append(province(centre));
            tokens += group(inside);
        }
        Tokens unowned{UNO};
        for (const int centre : m_board.centresOf(-1))
            unowned.append(province(centre));
        if (unowned.size() > 1)
            tokens += group(unowned);
        return diplomacy(tokens);
    }

    QByteArray summary(int last) const
    {
        Tokens tokens{SMR};
        tokens += group({FAL, number(last)});
        for (int p = 0; p < kPowers; ++p) {
            const int centres = int(m_board.centresOf(p).size());
            Tokens entry{power(p)};
            entry += group(text(m_seats.at(p).name));
            entry += group(text(m_seats.at(p).version));
            entry.append(number(centres));
            if (centres == 0)
                entry.append(number(m_board.eliminated.at(p)));
            tokens += group(entry);
        }
        return diplomacy(tokens);
    }

    const GameSettings m_settings;
    const std::array<Seat, kPowers> m_seats;
    QRandomGenerator m_random;
    const int m_victim = 0;
    Board m_board;
    QList<Step> m_steps;
    int m_turns = 0;
    bool m_sentError = false;
};

} // namespace

QList<Step> planGame(const GameSettings &settings, const std::array<Seat, kPowers> &seats)
{
    return Planner(settings, seats).run();
}
