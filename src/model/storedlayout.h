#pragma once

#include "model/settingsstore.h"

#include <QString>

#include <functional>
#include <vector>

class Bot;
struct GeneralSetup;
struct Setup;

// The layout of the settings file in one place: every section and key, the value each key
// starts at, and how a value goes between its text and the field it is loaded into. Reading,
// writing and the start values of Setup and GeneralSetup all walk these tables, so a new
// setting is one new row.

// One key of a section: the text a new record starts with, the field's text as it is written,
// and how a stored text is taken into the field; take refuses a text that is not valid and
// leaves the field as it was.
template <typename Record> struct StoredKey
{
    QString key;
    QString startText;
    std::function<QString(const Record &)> text;
    std::function<bool(const QString &, Record &)> take;
};

template <typename Record> struct StoredSection
{
    QString name;
    std::vector<StoredKey<Record>> keys;
};

// [server], [timeouts] and [games]: the server's command line and directory, the three
// time-outs and whether the server is stopped after its summary, the tries per game and where
// the programs write.
const std::vector<StoredSection<Setup>> &configurationSections();
// The keys of each bot's section, named by the bot's Ordinal: botSection(1) is [bot1].
const std::vector<StoredKey<Bot>> &botKeys();
QString botSection(qint32 ordinal);
// [setup]: the General page's values.
const StoredSection<GeneralSetup> &generalSection();

// [config] iNumBots: how many bot sections are read; none (0) gives the default bots.
inline const QString kConfigSection = QStringLiteral("config");
inline const QString kBotCountKey = QStringLiteral("iNumBots");
// The round plan in [setup]: games per round, every bot's Min and Max per round under the
// number of its bot section, and how many bots the plan was last written for.
inline const QString kPlanSection = QStringLiteral("setup");
inline const QString kGamesKey = QStringLiteral("lNumGames");
inline const QString kLimitsKey = QStringLiteral("sLimits");
inline const QString kPlanBotsKey = QStringLiteral("iPlanBots");
// Where the main window and the configuration dialog were last, with their sizes, as Qt saves a
// window's geometry, in base64.
inline const QString kWindowPlaceKey = QStringLiteral("sWindowPlace");
inline const QString kConfigPlaceKey = QStringLiteral("sConfigPlace");

// The bots a store without any holds, in Ordinal order.
struct DefaultBot
{
    QString name;
    QString comm;
    QString dir;
};
const std::vector<DefaultBot> &defaultBots();

template <typename Record> void startKeys(const std::vector<StoredKey<Record>> &keys, Record &record)
{
    for (const StoredKey<Record> &row : keys)
        row.take(row.startText, record);
}

// An absent or invalid value leaves the field as it was.
template <typename Record>
void readKeys(const SettingsStore &store, const QString &section, const std::vector<StoredKey<Record>> &keys,
              Record &record)
{
    for (const StoredKey<Record> &row : keys)
        row.take(store.read(section, row.key, row.text(record)), record);
}

template <typename Record>
void writeKeys(SettingsStore &store, const QString &section, const std::vector<StoredKey<Record>> &keys,
               const Record &record)
{
    for (const StoredKey<Record> &row : keys)
        store.save(section, row.key, row.text(record));
}
