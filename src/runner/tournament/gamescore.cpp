/*
 * Turns the final centre counts of one game into a score for each power under four systems.
 * scoreGame first sums up the whole board with boardOf, because a share in a draw depends on the
 * other powers, then makes one seat per power in the summary's order and files its values through
 * setScore. Nothing is kept between calls.
 */
#include "runner/tournament/gamescore.h"

#include <algorithm>

namespace {

struct Board
{
    int powers = 0;
    int soloists = 0;
    int survivors = 0;
    int most = 0;
    double squares = 0;
};

Board boardOf(const GameSummary &summary)
{
    Board board;
    board.powers = static_cast<int>(summary.powers.size());
    for (const PowerResult &power : summary.powers) {
        board.soloists += power.centres >= Standings::kSoloCentres ? 1 : 0;
        board.survivors += power.centres > 0 ? 1 : 0;
        board.most = std::max(board.most, power.centres);
        board.squares += double(power.centres) * power.centres;
    }
    return board;
}

// The enum value is the index into the seat's array, so ScoringSystem and kScoringSystems have to
// change together; at() throws on an index past the end.
void setScore(SeatScore &seat, ScoringSystem system, double value)
{
    seat.score.at(static_cast<size_t>(system)) = value;
}

} // namespace

QList<SeatScore> scoreGame(const GameSummary &summary)
{
    const Board board = boardOf(summary);
    QList<SeatScore> seats;
    for (const PowerResult &power : summary.powers) {
        SeatScore seat;
        seat.power = power.power;
        seat.bot = power.bot;
        seat.name = power.name;
        seat.version = power.version;
        seat.centres = power.centres;
        seat.solo = power.centres >= Standings::kSoloCentres;
        seat.survived = power.centres > 0;
        // Powers tied for the most centres all lead. The survival test matters when nobody holds a
        // centre: most is then 0 and would match every power.
        seat.leader = seat.survived && power.centres == board.most;
        double drawSize = 0;
        double squares = 0;
        // A solo takes the whole pot under both schemes, so other powers get 0 even if they still
        // hold centres.
        if (board.soloists > 0) {
            drawSize = seat.solo ? 1 : 0;
            squares = drawSize;
        } else if (seat.survived) {
            drawSize = 1.0 / board.survivors;
            // With survivors on 16, 10 and 8 centres the squares add up to 420, so the first gets
            // 256 / 420, about 0.61, where Draw-Size gives it 1/3. A survivor has at least one
            // centre, so the divisor is never 0 here.
            squares = double(power.centres) * power.centres / board.squares;
        }
        setScore(seat, ScoringSystem::DrawSize, drawSize);
        setScore(seat, ScoringSystem::SumOfSquares, squares);
        setScore(seat, ScoringSystem::CentreCount, power.centres);
        // A game nobody survived refunds the pot: no conforming server ends one so.
        const bool potShared = board.soloists > 0 || board.survivors > 0;
        // With seven powers and three survivors, each survivor gets 7 / 3 - 1, about 1.33, and the
        // other four get -1, so the game sums to zero.
        setScore(seat, ScoringSystem::DaideStandard, potShared ? board.powers * drawSize - 1 : 0);
        seats.append(seat);
    }
    return seats;
}

QByteArray scoringName(ScoringSystem system)
{
    switch (system) {
    case ScoringSystem::DrawSize:
        return "Draw-Size";
    case ScoringSystem::SumOfSquares:
        return "Sum of Squares";
    case ScoringSystem::CentreCount:
        return "Centre Count";
    case ScoringSystem::DaideStandard:
        return "DAIDE Standard";
    }
    return {};
}

QByteArray powerAbbreviation(int power)
{
    static const std::array<const char *, kPowers> names = {"AUS", "ENG", "FRA", "GER", "ITA", "RUS", "TUR"};
    return power >= 1 && power <= kPowers ? QByteArray(names.at(static_cast<size_t>(power - 1)))
                                          : QByteArray();
}
