#include "model/setup.h"

#include "model/settingsstore.h"
#include "model/wholenumber.h"

#include <algorithm>

namespace {

// The server host's LAN address in the default bot command lines: the server runs on
// the operator's machine.
const QString kDefaultLanAddress = QStringLiteral("127.0.0.1");

template <typename Int, typename Convert>
Int readWhole(const SettingsStore &store, const QString &section, const QString &key, Int defaultValue,
              Convert convert)
{
    const QString text = store.read(section, key, QString::number(defaultValue));
    const std::optional<double> number = parseStoredNumber(text);
    if (!number)
        return defaultValue;
    return convert(*number).value_or(defaultValue);
}

double readNumber(const SettingsStore &store, const QString &section, const QString &key, double defaultValue)
{
    return parseStoredNumber(store.read(section, key, decimalText(defaultValue))).value_or(defaultValue);
}

void addBot(Bots &bots, qint16 ordinal, const QString &name, const QString &comm, const QString &dir)
{
    auto bot = std::make_shared<Bot>();
    bot->Initialize();
    bot->setName(name);
    bot->setDir(dir);
    bot->setComm(comm);
    bot->setOrdinal(ordinal);
    bot->setID(QString::number(ordinal));
    bots.Add(bot, bot->ID());
}

void addDefaultBots(Bots &bots)
{
    addBot(bots, 1, QStringLiteral("DumbBot"), QStringLiteral("dumbbot"), QString());
    addBot(bots, 2, QStringLiteral("DiploBot"),
           QStringLiteral("java -jar diplobot.jar 0 ") + kDefaultLanAddress + QStringLiteral(" 16713"),
           QString());
    addBot(bots, 3, QStringLiteral("Manchi - Angrybot"),
           QStringLiteral("javaw -jar manchi.jar -b angrybot -d ") + kDefaultLanAddress +
               QStringLiteral(":16713"),
           QString());
    addBot(bots, 4, QStringLiteral("RandBot"), QStringLiteral("randbot"), QString());
}

void saveBot(SettingsStore &store, const Bot &bot)
{
    const QString section = QStringLiteral("bot") + QString::number(bot.Ordinal());
    store.save(section, QStringLiteral("sBotName"), bot.Name());
    store.save(section, QStringLiteral("sBotComm"), bot.Comm());
    store.save(section, QStringLiteral("sBotDir"), bot.Dir());
}

// What follows a failed try and where the programs' output goes, in a section of their own.
void saveGameSettings(SettingsStore &store, const Setup &setup)
{
    store.save(QStringLiteral("games"), QStringLiteral("iMaxTries"), QString::number(setup.iMaxTries));
    store.save(QStringLiteral("games"), QStringLiteral("bOutputToTerminal"),
               setup.bOutputToTerminal ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

void writeStoredSettings(SettingsStore &store, const Setup &setup)
{
    store.save(QStringLiteral("server"), QStringLiteral("sComm"), setup.sServerComm);
    store.save(QStringLiteral("server"), QStringLiteral("sDir"), setup.sServerDir);
    store.save(QStringLiteral("timeouts"), QStringLiteral("lGSTO"), QString::number(setup.lGSTO));
    store.save(QStringLiteral("timeouts"), QStringLiteral("lEOGTO"), QString::number(setup.lEOGTO));
    store.save(QStringLiteral("timeouts"), QStringLiteral("lTurnTO"), decimalText(setup.lTurnTO));
    saveGameSettings(store, setup);
    for (const auto &bot : setup.objBots)
        saveBot(store, *bot);
    store.save(QStringLiteral("config"), QStringLiteral("iNumBots"), QString::number(setup.objBots.Count()));
}

void readStoredSettings(const SettingsStore &store, Setup &setup)
{
    const QString server = QStringLiteral("server");
    const QString timeouts = QStringLiteral("timeouts");
    setup.sServerComm =
        store.read(server, QStringLiteral("sComm"), QStringLiteral("aiserver -start -exit=0"));
    setup.sServerDir = store.read(server, QStringLiteral("sDir"), QString());
    setup.lGSTO = readWhole<qint32>(store, timeouts, QStringLiteral("lGSTO"), 8, roundToInt32);
    setup.lEOGTO = readWhole<qint32>(store, timeouts, QStringLiteral("lEOGTO"), 6, roundToInt32);
    setup.lTurnTO = readNumber(store, timeouts, QStringLiteral("lTurnTO"), 15);
    setup.iMaxTries = std::clamp(
        readWhole<qint32>(store, QStringLiteral("games"), QStringLiteral("iMaxTries"), 0, roundToInt32), 0,
        kMostTries);
    setup.bOutputToTerminal = store.read(QStringLiteral("games"), QStringLiteral("bOutputToTerminal"),
                                         QStringLiteral("0")) == QStringLiteral("1");
    const qint16 count =
        readWhole<qint16>(store, QStringLiteral("config"), QStringLiteral("iNumBots"), 0, roundToInt16);

    setup.objBots = Bots();
    if (count == 0) {
        addDefaultBots(setup.objBots);
        setup.iNextID = 5;
        return;
    }
    for (int i = 1; i <= count; ++i) {
        const QString section = QStringLiteral("bot") + QString::number(i);
        addBot(setup.objBots, static_cast<qint16>(i),
               store.read(section, QStringLiteral("sBotName"), QString()),
               store.read(section, QStringLiteral("sBotComm"), QString()),
               store.read(section, QStringLiteral("sBotDir"), QString()));
    }
    setup.iNextID = count < 0 ? 1 : static_cast<qint16>(count + 1);
}
