/*
 * Turns the text of results.txt back into games: resultLinesOf keeps the lines that parse,
 * recordedGames gathers them by round, game and try, summariesFromResults strips those keys off
 * again, and finishedGames counts straight from the lines.
 */
#include "runner/records/resultsreader.h"

#include "runner/records/resultline.h"

#include <set>
#include <tuple>

namespace {

QList<ResultLine> resultLinesOf(const QByteArray &text)
{
    QList<ResultLine> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (std::optional<ResultLine> result = parseResultLine(line))
            lines.append(*result);
    }
    return lines;
}

} // namespace

QList<RecordedGame> recordedGames(const QByteArray &text)
{
    QList<RecordedGame> games;
    std::tuple<int, int, int> current;
    for (const ResultLine &line : resultLinesOf(text)) {
        const std::tuple<int, int, int> game{line.round, line.game, line.attempt};
        // Only neighbouring lines are joined, so a key that returns after another game's lines
        // opens a second entry. The summary's year comes from the group's first line.
        if (games.isEmpty() || game != current)
            games.append(RecordedGame{line.round, line.game, line.attempt, GameSummary{line.year, {}}});
        current = game;
        games.last().summary.powers.append(line.result);
    }
    return games;
}

QList<GameSummary> summariesFromResults(const QByteArray &text)
{
    QList<GameSummary> summaries;
    for (const RecordedGame &game : recordedGames(text))
        summaries.append(game.summary);
    return summaries;
}

int finishedGames(const QByteArray &text)
{
    // The try is left out of the key: lines of 1,2,1 and 1,2,2 count as one game.
    std::set<std::pair<int, int>> games;
    for (const ResultLine &line : resultLinesOf(text))
        games.insert({line.round, line.game});
    return static_cast<int>(games.size());
}
