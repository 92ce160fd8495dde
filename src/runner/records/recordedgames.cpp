/*
 * Checks two record files against each other and returns the games they agree on. All result lines
 * are parsed first; then the debug lines are walked in order, while next marks the first result
 * line not yet claimed by a summary. Each summary with entries claims as many lines as it would
 * itself produce, and any lines left unclaimed at the end are an error.
 */
#include "runner/records/recordedgames.h"

#include "runner/records/debugline.h"
#include "runner/records/resultline.h"
#include "runner/records/summaryrules.h"

namespace {

// The first of the lines from first on that is not the expected one, each without its CR LF;
// -1 when they all are.
qsizetype firstDifference(const QList<QByteArray> &lines, qsizetype first, const QList<QByteArray> &expected)
{
    // The index returned may lie just past the last line, when the file ends before the expected
    // lines do. Lines beyond the expected ones are left for the caller.
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (first + i >= lines.size() || lines.at(first + i) != expected.at(i))
            return first + i;
    return -1;
}

} // namespace

QList<QByteArray> wholeLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // split() gives at least one piece, so this is valid for an empty file too. From "a\r\nb" it
    // drops the unfinished "b"; after a final line end it drops an empty piece.
    lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// problem is written without a check on the failing paths, so it must not be null.
std::optional<QList<RecordedGame>> readRecordedGames(const QByteArray &resultsText,
                                                     const QByteArray &debugText, QString *problem)
{
    const QList<QByteArray> results = wholeLines(resultsText);
    std::vector<ResultLine> parsed;
    parsed.reserve(static_cast<size_t>(results.size()));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const std::optional<ResultLine> line = parseResultLine(results.at(i));
        if (!line) {
            *problem = QStringLiteral("line %1 of results.txt is not a result as Rokal writes it").arg(i + 1);
            return std::nullopt;
        }
        // parsed keeps the same indexes as results, so next can be used for both.
        parsed.push_back(*line);
    }
    const QList<QByteArray> debug = wholeLines(debugText);
    QList<RecordedGame> games;
    qsizetype next = 0;
    for (qsizetype i = 0; i < debug.size(); ++i) {
        const std::optional<DebugLine> line = parseDebugLine(debug.at(i));
        if (!line) {
            *problem = QStringLiteral("line %1 of debug.txt is not a summary as Rokal records it").arg(i + 1);
            return std::nullopt;
        }
        RecordedGame game{0, 0, 0, readSummary(line->message)};
        // Skipping leaves next where it is, so the following summary is compared with the same
        // result lines.
        if (summaryFault(game.summary))
            continue;
        if (!game.summary.powers.isEmpty()) {
            if (next >= results.size()) {
                *problem =
                    QStringLiteral("results.txt lacks the results of the summary on line %1 of debug.txt")
                        .arg(i + 1);
                return std::nullopt;
            }
            // The round, game and try are taken from the first unclaimed line and built into the
            // expected lines, so every further line of the game has to carry the same three. With
            // next at 7 and seven expected lines, indexes 7 to 13 are compared and next becomes
            // 14.
            const ResultLine &first = parsed.at(static_cast<size_t>(next));
            game.round = first.round;
            game.game = first.game;
            game.attempt = first.attempt;
            const QList<QByteArray> expected =
                wholeLines(resultLines(game.round, game.game, game.attempt, game.summary));
            if (const qsizetype wrong = firstDifference(results, next, expected); wrong >= 0) {
                *problem = QStringLiteral("line %1 of results.txt is not what the summary on line %2 of "
                                          "debug.txt gives")
                               .arg(wrong + 1)
                               .arg(i + 1);
                return std::nullopt;
            }
            next += expected.size();
        }
        games.append(game);
    }
    if (next < results.size()) {
        *problem = QStringLiteral("line %1 of results.txt belongs to no summary in debug.txt").arg(next + 1);
        return std::nullopt;
    }
    return games;
}
