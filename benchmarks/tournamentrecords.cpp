/*
 * Checks a tournament's log and results against each other and collects what does not fit as
 * readable faults. reviewRecords first turns the log into a list of attempts with their outcomes,
 * then checks that list for proper replays, and last compares it with the blocks of results lines.
 * The attempts must be read first, since both later checks work from them. The log is taken to
 * show one game at a time: an end or time-out belongs to the attempt started last.
 */
#include "tournamentrecords.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

// A tournament gone wrong can fault every game; the first few say enough.
constexpr int faultsShown = 5;

struct Attempt
{
    int round = 0;
    int game = 0;
    // The number of games the log line claims, which reviewResults compares with the expected one.
    int of = 0;
    int attempt = 0;
    enum class Outcome
    {
        Open,
        TimedOut,
        Ended
    } outcome = Outcome::Open;
};

// Orders by round, then game, as QMap needs for its keys. It is a separate type from the string
// GameKey in soakrun.h.
struct GameKey
{
    int round = 0;
    int game = 0;
    friend bool operator<(const GameKey &a, const GameKey &b)
    {
        return a.round != b.round ? a.round < b.round : a.game < b.game;
    }
};

// Caps a fault list: 8 faults added to an empty list give five lines and "... and 3 more". The
// last line is written by the destructor, so the list is complete only once this object is gone.
// Copying is disabled because a copy would write that line a second time.
class Faults
{
public:
    explicit Faults(QStringList *list) : m_list(list) {}
    ~Faults()
    {
        if (m_hidden > 0)
            m_list->append(QStringLiteral("... and %1 more").arg(m_hidden));
    }
    Faults(const Faults &) = delete;
    Faults &operator=(const Faults &) = delete;

    void add(const QString &fault)
    {
        if (m_list->size() < faultsShown)
            m_list->append(fault);
        else
            ++m_hidden;
    }

private:
    QStringList *m_list;
    int m_hidden = 0;
};

QString attemptName(int round, int game, int attempt)
{
    return QStringLiteral("round %1 game %2 try %3").arg(round).arg(game).arg(attempt);
}

QString attemptName(const Attempt &a)
{
    return attemptName(a.round, a.game, a.attempt);
}

// Splits at newlines and drops a trailing carriage return, so "a\r\nb\n" gives "a" and "b". The
// empty piece after the final newline is removed, while blank lines in between stay.
QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> result;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        result.append(line);
    }
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// The attempts in the order the log shows them, each with the outcome that followed it.
QList<Attempt> readAttempts(const QByteArray &log, RecordsReview &review, Faults &faults)
{
    // Anchored at the end only, so whatever precedes " - " in the line does not matter.
    static const QRegularExpression gameLine(
        QStringLiteral(" - (Starting|Ending) Round (\\d+) Game (\\d+) of (\\d+) Try (\\d+)$"));
    static const QRegularExpression timedOutLine(QStringLiteral(" - Game Timed Out$"));
    QList<Attempt> attempts;
    QString lastEvent;
    for (const QByteArray &bytes : lines(log)) {
        const QString line = QString::fromLatin1(bytes);
        if (!line.isEmpty())
            lastEvent = line;
        // Also false for an empty list, which is why the branches below test it before they use
        // last().
        const bool open = !attempts.isEmpty() && attempts.last().outcome == Attempt::Outcome::Open;
        // This line names no game, so it is credited to the last attempt if that is still open.
        if (timedOutLine.match(line).hasMatch()) {
            if (open)
                attempts.last().outcome = Attempt::Outcome::TimedOut;
            else
                faults.add(QStringLiteral("a time-out that follows no started attempt: \"%1\"").arg(line));
            continue;
        }
        const QRegularExpressionMatch match = gameLine.match(line);
        if (!match.hasMatch())
            continue;
        const Attempt seen{match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                           match.captured(5).toInt()};
        if (match.captured(1) == QLatin1String("Starting")) {
            if (open)
                faults.add(attemptName(attempts.last()) + QStringLiteral(" neither ended nor timed out"));
            // The new attempt is added even after a fault, so that the following lines are matched
            // against it.
            attempts.append(seen);
        } else if (!open || attempts.last().round != seen.round || attempts.last().game != seen.game ||
                   attempts.last().attempt != seen.attempt) {
            // The last attempt keeps its outcome here. If it was open, it is reported again as
            // neither ended nor timed out, unless a later line closes it.
            faults.add(QStringLiteral("the end of %1 follows no start of it").arg(attemptName(seen)));
        } else {
            attempts.last().outcome = Attempt::Outcome::Ended;
        }
    }
    if (!attempts.isEmpty() && attempts.last().outcome == Attempt::Outcome::Open)
        faults.add(attemptName(attempts.last()) + QStringLiteral(" neither ended nor timed out"));
    // Judged by the last line that is not empty, so anything logged after the ending makes the
    // tournament count as incomplete.
    review.completed = lastEvent.endsWith(QLatin1String(" - Ending Tournament"));
    return attempts;
}

// A timed-out attempt must be followed at once by the next try of the same game: after round 1
// game 3 try 1 comes round 1 game 3 try 2. An attempt that follows no time-out must be try 1.
void reviewReplays(const QList<Attempt> &attempts, Faults &faults)
{
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        const Attempt &a = attempts.at(i);
        const bool replay = i > 0 && attempts.at(i - 1).outcome == Attempt::Outcome::TimedOut;
        if (!replay && a.attempt != 1)
            faults.add(attemptName(a) + QStringLiteral(" is a first launch but not try 1"));
        if (a.outcome != Attempt::Outcome::TimedOut)
            continue;
        if (i + 1 == attempts.size()) {
            faults.add(attemptName(a) + QStringLiteral(" timed out and was never played again"));
            continue;
        }
        const Attempt &next = attempts.at(i + 1);
        if (next.round != a.round || next.game != a.game || next.attempt != a.attempt + 1)
            faults.add(attemptName(a) + QStringLiteral(" timed out and was followed by ") +
                       attemptName(next));
    }
}

// Consecutive results lines of one attempt.
struct ResultBlock
{
    int round = 0;
    int game = 0;
    int attempt = 0;
    QList<int> powers;
    // Cleared by a single bad line and not set again for the block.
    bool wellFormed = true;
};

// A new block starts when round, game or try differs from the line before, so lines of one attempt
// that lie apart give two blocks, which reviewResults then reports.
QList<ResultBlock> readResultBlocks(const QByteArray &results)
{
    QList<ResultBlock> blocks;
    for (const QByteArray &line : lines(results)) {
        // A name or version may hold commas, but the numbers before them cannot.
        const QList<QByteArray> fields = line.split(',');
        // toInt gives 0 for a missing or unreadable field, so the flags are needed to tell that
        // from a real number.
        bool ok[4] = {false, false, false, false};
        const int round = fields.value(0).toInt(&ok[0]);
        const int game = fields.value(1).toInt(&ok[1]);
        const int attempt = fields.value(2).toInt(&ok[2]);
        const int power = fields.value(4).toInt(&ok[3]);
        // At least nine fields rather than exactly nine, because commas in a name or version add
        // more.
        const bool wellFormed = fields.size() >= 9 && ok[0] && ok[1] && ok[2] && ok[3];
        if (blocks.isEmpty() || blocks.last().round != round || blocks.last().game != game ||
            blocks.last().attempt != attempt)
            blocks.append({round, game, attempt, {}, true});
        blocks.last().powers.append(power);
        blocks.last().wellFormed = blocks.last().wellFormed && wellFormed;
    }
    return blocks;
}

// Compares in both directions: each expected game must have ended in the log and have results, and
// each block of results must belong to the attempt that ended. Expected games are 1 to games of
// round 1.
void reviewResults(const QList<Attempt> &attempts, const QByteArray &results, int games, Faults &faults)
{
    QMap<GameKey, int> endedTry;
    for (const Attempt &a : attempts) {
        if (a.outcome != Attempt::Outcome::Ended)
            continue;
        if (a.of != games)
            faults.add(attemptName(a) +
                       QStringLiteral(" is logged as one of %1 games, not %2").arg(a.of).arg(games));
        // Tested before the insert, which replaces the earlier try, so that the results are
        // compared with the later one.
        if (endedTry.contains({a.round, a.game}))
            faults.add(attemptName(a) + QStringLiteral(" ended, but the game had ended before"));
        endedTry.insert({a.round, a.game}, a.attempt);
    }
    for (int game = 1; game <= games; ++game) {
        if (!endedTry.contains({1, game}))
            faults.add(QStringLiteral("round 1 game %1 never ended in the log").arg(game));
    }

    const QSet<int> allPowers{1, 2, 3, 4, 5, 6, 7};
    QMap<GameKey, int> blocksOfGame;
    for (const ResultBlock &block : readResultBlocks(results)) {
        const GameKey key{block.round, block.game};
        const QString name = attemptName(block.round, block.game, block.attempt);
        // Equal to 2 and not above 1, so a game with three blocks is reported once. Blocks of two
        // different tries count as well.
        if (++blocksOfGame[key] == 2)
            faults.add(QStringLiteral("round %1 game %2 has results in more than one place")
                           .arg(block.round)
                           .arg(block.game));
        // A game that never ended has no try to compare with; it was reported above and is passed
        // over here.
        if (block.round != 1 || block.game < 1 || block.game > games)
            faults.add(name + QStringLiteral(" has results but is no game of the tournament"));
        else if (endedTry.contains(key) && endedTry.value(key) != block.attempt)
            faults.add(name + QStringLiteral(" has results, but the attempt that ended was try %1")
                                  .arg(endedTry.value(key)));
        if (!block.wellFormed)
            faults.add(name + QStringLiteral(" has a results line that is not nine fields with numbers"));
        // Both tests are needed: 1, 1, 2, 3, 4, 5, 6 has seven lines but lacks a power, and eight
        // lines with one repeated have every power.
        if (block.powers.size() != 7 || QSet<int>(block.powers.begin(), block.powers.end()) != allPowers)
            faults.add(name + QStringLiteral(" has %1 results lines, not one for each of the seven powers")
                                  .arg(block.powers.size()));
    }
    for (int game = 1; game <= games; ++game) {
        if (!blocksOfGame.contains({1, game}))
            faults.add(QStringLiteral("round 1 game %1 has no results").arg(game));
    }
}

} // namespace

// Each inner block ends the life of its Faults, so the "... and more" line is in the list before
// review is returned. The two lists are capped separately, while reading the log and checking
// replays share one cap.
RecordsReview reviewRecords(const QByteArray &log, const QByteArray &results, int games)
{
    RecordsReview review;
    QList<Attempt> attempts;
    {
        Faults replayFaults(&review.replayFaults);
        attempts = readAttempts(log, review, replayFaults);
        reviewReplays(attempts, replayFaults);
    }
    {
        Faults resultFaults(&review.resultFaults);
        reviewResults(attempts, results, games, resultFaults);
    }
    // Counts every start in the log, replays included, so it can exceed the number of games.
    review.launches = static_cast<int>(attempts.size());
    for (const Attempt &a : attempts)
        review.timedOut += a.outcome == Attempt::Outcome::TimedOut ? 1 : 0;
    return review;
}
