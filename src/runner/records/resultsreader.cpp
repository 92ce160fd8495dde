#include "runner/records/resultsreader.h"

#include <set>
#include <tuple>

namespace {

// Round, game, try, year, power, name, version, centres, elimination year.
constexpr qsizetype kLeastFields = 9;

QList<QList<QByteArray>> resultFields(const QByteArray &text)
{
    QList<QList<QByteArray>> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        QList<QByteArray> fields = line.split(',');
        if (fields.size() >= kLeastFields)
            lines.append(fields);
    }
    return lines;
}

PowerResult powerOf(const QList<QByteArray> &fields)
{
    PowerResult power;
    power.power = fields.at(4).toInt();
    const QList<QByteArray> player = fields.mid(5, fields.size() - 7);
    power.name = player.mid(0, player.size() - 1).join(',');
    power.version = player.last();
    power.centres = fields.at(fields.size() - 2).toInt();
    if (!fields.last().isEmpty())
        power.eliminationYear = fields.last().toInt();
    return power;
}

} // namespace

QList<RecordedGame> recordedGames(const QByteArray &text)
{
    QList<RecordedGame> games;
    QList<QByteArray> current;
    for (const QList<QByteArray> &fields : resultFields(text)) {
        const QList<QByteArray> game = fields.mid(0, 3);
        if (games.isEmpty() || game != current)
            games.append(RecordedGame{fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).toInt(),
                                      GameSummary{fields.at(3).toInt(), {}}});
        current = game;
        games.last().summary.powers.append(powerOf(fields));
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
    std::set<std::pair<QByteArray, QByteArray>> games;
    for (const QList<QByteArray> &fields : resultFields(text))
        games.insert({fields.at(0), fields.at(1)});
    return static_cast<int>(games.size());
}
