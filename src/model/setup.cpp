/*
 * Moves the configuration between a store and a Setup by walking the tables of the stored layout,
 * and fills in the default bots when the store counts none. Reading resets the table's fields to
 * their start values, takes what the store holds, and then rebuilds the bot list from the count in
 * [config].
 */
#include "model/setup.h"

#include "model/settingsstore.h"
#include "model/storedlayout.h"
#include "model/wholenumber.h"

#include <algorithm>

namespace {

void addBot(Bots &bots, qint16 ordinal, const QString &name, const QString &comm, const QString &dir)
{
    auto bot = std::make_shared<Bot>();
    bot->Initialize();
    bot->setName(name);
    bot->setDir(dir);
    bot->setComm(comm);
    bot->setOrdinal(ordinal);
    // The ID is the ordinal as text and is also the key in the list, so bot 3 is added under "3".
    bot->setID(QString::number(ordinal));
    bots.Add(bot, bot->ID());
}

void addDefaultBots(Bots &bots)
{
    qint16 ordinal = 0;
    for (const DefaultBot &bot : defaultBots())
        addBot(bots, ++ordinal, bot.name, bot.comm, bot.dir);
}

void readBot(const SettingsStore &store, Bots &bots, qint16 ordinal)
{
    // A scratch record, initialized first because readKeys falls back to what the fields hold when
    // a key is absent.
    Bot stored;
    stored.Initialize();
    readKeys(store, botSection(ordinal), botKeys(), stored);
    addBot(bots, ordinal, stored.Name(), stored.Comm(), stored.Dir());
}

qint16 storedBotCount(const SettingsStore &store)
{
    const std::optional<double> number =
        parseStoredNumber(store.read(kConfigSection, kBotCountKey, QStringLiteral("0")));
    // A count that is no number, or that roundToInt16 refuses, becomes 0 and so brings in the
    // default bots.
    return number ? roundToInt16(*number).value_or(0) : 0;
}

} // namespace

Setup::Setup()
{
    for (const StoredSection<Setup> &section : configurationSections())
        startKeys(section.keys, *this);
}

void writeStoredSettings(SettingsStore &store, const Setup &setup)
{
    for (const StoredSection<Setup> &section : configurationSections())
        writeKeys(store, section.name, section.keys, setup);
    for (const auto &bot : setup.objBots)
        writeKeys(store, botSection(bot->Ordinal()), botKeys(), *bot);
    store.save(kConfigSection, kBotCountKey, QString::number(setup.objBots.Count()));
}

void readStoredSettings(const SettingsStore &store, Setup &setup)
{
    for (const StoredSection<Setup> &section : configurationSections()) {
        // Without this reset, a setup that is read into again would keep its old value for every
        // absent key.
        startKeys(section.keys, setup);
        readKeys(store, section.name, section.keys, setup);
    }
    const qint16 count = storedBotCount(store);

    setup.objBots = Bots();
    if (count == 0) {
        addDefaultBots(setup.objBots);
        setup.iNextID = static_cast<qint16>(setup.objBots.Count() + 1);
        return;
    }
    // The counter is an int because a 16-bit one could never pass a count of 32767 to end the
    // loop.
    for (int i = 1; i <= count; ++i)
        readBot(store, setup.objBots, static_cast<qint16>(i));
    setup.iNextID = count < 0 ? 1 : static_cast<qint16>(count + 1);
}
