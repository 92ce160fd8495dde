#include "model/setupsection.h"

#include "model/settingsstore.h"
#include "model/setup.h"

#include <QStringList>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QString kSection = QStringLiteral("setup");
const QString kGamesKey = QStringLiteral("lNumGames");
const QString kLimitsKey = QStringLiteral("sLimits");
const QString kPlanBotsKey = QStringLiteral("iPlanBots");
constexpr qint32 kMostCopies = 7;

// One key of the General page: how its field is written, and how a stored text is taken into
// it; take refuses a text that is not valid, leaving the field as it was.
struct SetupKey
{
    QString key;
    std::function<QString(const GeneralSetup &)> text;
    std::function<bool(const QString &, GeneralSetup &)> take;
};

std::optional<qint32> wholeWithin(const QString &text, qint32 lowest, qint32 highest)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return static_cast<qint32>(value);
}

SetupKey textKey(const char *key, QString GeneralSetup::*field, std::function<bool(const QString &)> valid)
{
    return {QLatin1String(key), [field](const GeneralSetup &general) { return general.*field; },
            [field, valid](const QString &text, GeneralSetup &general) {
                if (!valid(text))
                    return false;
                general.*field = text;
                return true;
            }};
}

SetupKey wholeKey(const char *key, qint32 GeneralSetup::*field, qint32 lowest, qint32 highest)
{
    return {QLatin1String(key),
            [field](const GeneralSetup &general) { return QString::number(general.*field); },
            [field, lowest, highest](const QString &text, GeneralSetup &general) {
                const std::optional<qint32> value = wholeWithin(text, lowest, highest);
                if (value)
                    general.*field = *value;
                return value.has_value();
            }};
}

SetupKey flagKey(const char *key, bool GeneralSetup::*field)
{
    return {QLatin1String(key),
            [field](const GeneralSetup &general) {
                return general.*field ? QStringLiteral("1") : QStringLiteral("0");
            },
            [field](const QString &text, GeneralSetup &general) {
                const std::optional<qint32> value = wholeWithin(text, 0, 1);
                if (value)
                    general.*field = *value == 1;
                return value.has_value();
            }};
}

bool anyText(const QString &)
{
    return true;
}

// What the operator typed is kept, even an address this machine does not have; only an empty
// one, or one with control characters, is no address at all.
bool plausibleAddress(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool portNumber(const QString &text)
{
    return wholeWithin(text, 1, 65535).has_value();
}

// The General page's keys. A new setting of the page is one more row here and one more
// member of GeneralSetup.
const std::vector<SetupKey> &generalKeys()
{
    static const std::vector<SetupKey> keys = {
        textKey("sName", &GeneralSetup::sName, anyText),
        textKey("sIP", &GeneralSetup::sIP, plausibleAddress),
        textKey("sPort", &GeneralSetup::sPort, portNumber),
        wholeKey("iRounds", &GeneralSetup::iRounds, 1, Bot::kRounds),
        flagKey("bLogCenters", &GeneralSetup::bLogCenters),
        flagKey("bLogMoves", &GeneralSetup::bLogMoves),
    };
    return keys;
}

QStringList words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Per-round lists end with the last round that differs from the start value.
QString joinedUpToLast(QStringList entries, const QString &startValue)
{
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
        if (pair.size() != 2)
            continue;
        const std::optional<qint32> least = wholeWithin(pair.at(0), 0, kMostCopies);
        const std::optional<qint32> most = wholeWithin(pair.at(1), 0, kMostCopies);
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

void readSetupSection(const SettingsStore &store, GeneralSetup &general, Setup &setup)
{
    for (const SetupKey &row : generalKeys())
        row.take(store.read(kSection, row.key, row.text(general)), general);
    readGames(store.read(kSection, kGamesKey, QString()), setup);
    for (const auto &bot : setup.objBots)
        readLimits(store.read(kSection, limitsKey(bot->Ordinal()), QString()), *bot);
}

void writeSetupSection(SettingsStore &store, const GeneralSetup &general, const Setup &setup)
{
    for (const SetupKey &row : generalKeys())
        store.save(kSection, row.key, row.text(general));
    store.save(kSection, kGamesKey, gamesText(setup));
    const qint32 before = wholeWithin(store.read(kSection, kPlanBotsKey, QStringLiteral("0")), 0,
                                      std::numeric_limits<qint16>::max())
                              .value_or(0);
    for (const auto &bot : setup.objBots)
        store.save(kSection, limitsKey(bot->Ordinal()), limitsText(*bot));
    for (qint32 gone = setup.objBots.Count() + 1; gone <= before; ++gone)
        store.save(kSection, limitsKey(gone), QString());
    store.save(kSection, kPlanBotsKey, QString::number(setup.objBots.Count()));
}
