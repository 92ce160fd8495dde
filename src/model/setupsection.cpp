/*
 * Keeps the General page and the round plan in the [setup] section. The page's values go through
 * the key table of generalSection(), while the games and each bot's limits are packed here into
 * lists with one word per round, separated by spaces. Limits are found by a bot's Ordinal, so the
 * bots must be in place before the section is read or written.
 */
#include "model/setupsection.h"

#include "model/settingsstore.h"
#include "model/setup.h"
#include "model/storedlayout.h"
#include "model/wholenumber.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The highest least or most that a stored pair may hold; a pair with a larger number is ignored
// whole.
constexpr qint32 kMostCopies = 7;

QStringList words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Per-round lists end with the last round that differs from the start value.
QString joinedUpToLast(QStringList entries, const QString &startValue)
{
    // Only the tail is cut, because a word's position is its round: "1 3 1 1" becomes "1 3". A
    // plan wholly at its start value becomes an empty text.
    while (!entries.isEmpty() && entries.last() == startValue)
        entries.removeLast();
    return entries.join(QLatin1Char(' '));
}

QString gamesText(const Setup &setup)
{
    QStringList entries;
    for (const qint32 games : setup.lNumGames)
        entries << QString::number(games);
    return joinedUpToLast(entries, QStringLiteral("1"));
}

QString limitsText(const Bot &bot)
{
    QStringList entries;
    for (qint16 round = 0; round < Bot::kRounds; ++round)
        entries << QStringLiteral("%1-%2").arg(bot.Min(round).value_or(0)).arg(bot.Max(round).value_or(0));
    return joinedUpToLast(entries, QStringLiteral("0-0"));
}

void readGames(const QString &text, Setup &setup)
{
    const QStringList entries = words(text);
    for (qsizetype round = 0; round < entries.size() && round < Bot::kRounds; ++round) {
        // A word that is refused still uses up its round: in "x 5" the 5 goes to the second round,
        // and the first keeps its games.
        const std::optional<qint32> games = wholeWithin(entries.at(round), 1, kMostGamesPerRound);
        if (games)
            setup.lNumGames.at(static_cast<size_t>(round)) = *games;
    }
}

void readLimits(const QString &text, Bot &bot)
{
    const QStringList entries = words(text);
    for (qsizetype round = 0; round < entries.size() && round < Bot::kRounds; ++round) {
        const QStringList pair = entries.at(round).split(QLatin1Char('-'));
        // "1-3" splits into two parts; "2" gives one and "-1-2" gives three, so both are passed
        // over.
        if (pair.size() != 2)
            continue;
        const std::optional<qint32> least = wholeWithin(pair.at(0), 0, kMostCopies);
        const std::optional<qint32> most = wholeWithin(pair.at(1), 0, kMostCopies);
        // Both numbers are checked before either is set, so a bad pair such as "3-1" cannot change
        // one limit and leave the other.
        if (!least || !most || *least > *most)
            continue;
        bot.setMin(static_cast<qint16>(round), *least);
        bot.setMax(static_cast<qint16>(round), *most);
    }
}

QString limitsKey(qint32 storedKey)
{
    return kLimitsKey + QString::number(storedKey);
}

} // namespace

qint32 mostGamesAtOnce()
{
    // Kept at 1 or more, because generalSection() uses it as the upper end of a range that starts
    // at 1.
    return std::max(1, QThread::idealThreadCount());
}

GeneralSetup::GeneralSetup()
{
    startKeys(generalSection().keys, *this);
}

void readSetupSection(const SettingsStore &store, GeneralSetup &general, Setup &setup)
{
    readKeys(store, kPlanSection, generalSection().keys, general);
    readGames(store.read(kPlanSection, kGamesKey, QString()), setup);
    for (const auto &bot : setup.objBots)
        readLimits(store.read(kPlanSection, limitsKey(bot->Ordinal()), QString()), *bot);
}

void writeSetupSection(SettingsStore &store, const GeneralSetup &general, const Setup &setup)
{
    writeKeys(store, kPlanSection, generalSection().keys, general);
    store.save(kPlanSection, kGamesKey, gamesText(setup));
    // Read before the new count replaces it below: it tells how many limits the last write left
    // behind. An unusable count becomes 0, and nothing is cleared.
    const qint32 before = wholeWithin(store.read(kPlanSection, kPlanBotsKey, QStringLiteral("0")), 0,
                                      std::numeric_limits<qint16>::max())
                              .value_or(0);
    for (const auto &bot : setup.objBots)
        store.save(kPlanSection, limitsKey(bot->Ordinal()), limitsText(*bot));
    // With 5 bots before and 3 now, the texts under 4 and 5 are emptied. The store cannot delete a
    // key, and an empty text sets no limits when read.
    for (qint32 gone = setup.objBots.Count() + 1; gone <= before; ++gone)
        store.save(kPlanSection, limitsKey(gone), QString());
    store.save(kPlanSection, kPlanBotsKey, QString::number(setup.objBots.Count()));
}
