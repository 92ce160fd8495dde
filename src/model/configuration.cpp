#include "model/configuration.h"

#include "model/setup.h"
#include "model/wholenumber.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

const QString kNewRowKey = QStringLiteral("0");

// A bot for a row added in the dialog, filed last in list order under the next ID. The
// last 16-bit ID is held back so iNextID never wraps round to a negative or repeated ID;
// once the IDs are used up a new row makes no bot.
Bots::Entry addNewBot(Setup &setup)
{
    if (setup.iNextID < 1 || setup.iNextID == std::numeric_limits<qint16>::max())
        return nullptr;
    const QString key = QString::number(setup.iNextID);
    ++setup.iNextID;
    auto bot = std::make_shared<Bot>();
    bot->Initialize();
    bot->setID(key);
    if (!setup.objBots.Add(bot, key))
        return nullptr;
    return bot;
}

} // namespace

ConfigurationEdits configurationOf(const Setup &setup)
{
    ConfigurationEdits edits;
    edits.serverComm = setup.sServerComm;
    edits.serverDir = setup.sServerDir;
    edits.gsto = QString::number(setup.lGSTO);
    edits.turnTo = decimalText(setup.lTurnTO);
    edits.eogto = QString::number(setup.lEOGTO);
    edits.maxTries = QString::number(setup.iMaxTries);
    edits.outputToTerminal = setup.bOutputToTerminal;
    edits.relay = setup.bRelay;
    edits.checkBots = setup.bCheckBots;
    edits.stopServerAfterSummary = setup.bStopServerAfterSummary;

    std::vector<const Bot *> byOrdinal;
    for (const auto &bot : setup.objBots)
        byOrdinal.push_back(bot.get());
    // Ordinals run 1 to Count, so this puts each bot in its own row; the stable sort keeps
    // every bot on the grid even if they did not.
    std::stable_sort(byOrdinal.begin(), byOrdinal.end(),
                     [](const Bot *a, const Bot *b) { return a->Ordinal() < b->Ordinal(); });
    for (const Bot *bot : byOrdinal)
        edits.rows.append({bot->ID(), bot->Name(), bot->Comm(), bot->Dir()});
    return edits;
}

qint32 wholeTimeOut(const QString &text)
{
    return roundToInt32Clamped(leadingNumber(text));
}

double fractionalTimeOut(const QString &text)
{
    const double value = leadingNumber(text);
    if (std::isnan(value))
        return 0;
    return std::clamp(value, static_cast<double>(std::numeric_limits<qint32>::min()),
                      static_cast<double>(std::numeric_limits<qint32>::max()));
}

void applyConfiguration(const ConfigurationEdits &edits, Setup &setup)
{
    setup.sServerComm = edits.serverComm;
    setup.sServerDir = edits.serverDir;
    setup.lGSTO = wholeTimeOut(edits.gsto);
    setup.lTurnTO = fractionalTimeOut(edits.turnTo);
    setup.lEOGTO = wholeTimeOut(edits.eogto);
    setup.iMaxTries = std::clamp(wholeTimeOut(edits.maxTries), 0, kMostTries);
    setup.bOutputToTerminal = edits.outputToTerminal;
    setup.bRelay = edits.relay;
    setup.bCheckBots = edits.checkBots;
    setup.bStopServerAfterSummary = edits.stopServerAfterSummary;

    // Ordinal 0 marks a bot no row has claimed yet; those left at 0 were deleted.
    for (const auto &bot : setup.objBots)
        bot->setOrdinal(0);

    // The Ordinal counts the rows that made a bot, so the stored sections stay gapless even
    // when a row is passed over: a new row once the IDs are used up, or a key that names no
    // bot or one already placed.
    qint16 placed = 0;
    const qsizetype rowCount = std::min<qsizetype>(edits.rows.size(), std::numeric_limits<qint16>::max());
    for (qsizetype i = 0; i < rowCount; ++i) {
        const ConfigurationRow &row = edits.rows.at(i);
        const Bots::Entry bot = row.key == kNewRowKey ? addNewBot(setup) : setup.objBots.Item(row.key);
        if (!bot || bot->Ordinal() != 0)
            continue;
        bot->setOrdinal(++placed);
        bot->setName(row.name);
        bot->setComm(row.comm);
        bot->setDir(row.dir);
    }

    // Removing while walking would shift the list under the walk, so the deleted keys are
    // gathered first and removed afterwards.
    QStringList deleted;
    for (const auto &bot : setup.objBots)
        if (bot->Ordinal() == 0)
            deleted.append(bot->ID());
    for (const QString &key : std::as_const(deleted))
        setup.objBots.Remove(key);
}
