/*
 * Turns the text of results.txt back into game summaries. Each line is split and checked on its
 * own, and a new summary opens when the round, game or attempt differs from the last accepted
 * line. The lines of one try must therefore stand together to end up in one summary.
 */
#include "runner/resultsreader.h"

#include <optional>

namespace {

constexpr int kLeadingFields = 5;  // round, game, attempt, summary year, power
constexpr int kTrailingFields = 3; // version, centres, elimination year

std::optional<int> number(const QByteArray &field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

struct ResultLine
{
    QByteArray game; // "round,game,attempt"
    int year = 0;
    PowerResult power;
};

std::optional<ResultLine> readLine(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(',');
    // At least nine fields: five leading, one for the name, three trailing. A shorter line, such
    // as the empty one after a final line break, is refused before its fields are indexed.
    if (fields.size() < kLeadingFields + 1 + kTrailingFields)
        return std::nullopt;
    const qsizetype last = fields.size() - 1;
    const std::optional<int> year = number(fields.at(3));
    const std::optional<int> power = number(fields.at(4));
    const std::optional<int> centres = number(fields.at(last - 1));
    if (!year || !power || !centres)
        return std::nullopt;
    ResultLine result;
    result.game = fields.at(0) + ',' + fields.at(1) + ',' + fields.at(2);
    result.year = *year;
    result.power.power = *power;
    // With 11 fields last is 10, so three fields are taken from index 5 and joined, which stops
    // just before the version at index 8.
    result.power.name = fields.mid(kLeadingFields, last - 1 - kLeadingFields - 1).join(',');
    result.power.version = fields.at(last - 2);
    result.power.centres = *centres;
    // An empty or non-numeric field leaves this unset and does not refuse the line.
    result.power.eliminationYear = number(fields.at(last));
    return result;
}

} // namespace

QList<GameSummary> summariesInResults(const QByteArray &results)
{
    QList<GameSummary> summaries;
    QByteArray game;
    for (QByteArray line : results.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const std::optional<ResultLine> result = readLine(line);
        if (!result)
            continue;
        if (summaries.isEmpty() || result->game != game) {
            summaries.append(GameSummary{result->year, {}});
            game = result->game;
        }
        summaries.last().powers.append(result->power);
    }
    return summaries;
}
