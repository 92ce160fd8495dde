/*
 * Carries a plan into the settings and makes a plan out of them. applyPlan sets the games, the
 * bots' limits and the switches of a Setup, takeGeneral fills the general settings, and
 * planOfSetup gathers both into a Plan again. A plan knows a bot by its trimmed name only, so both
 * directions insist that a name with limits leads to exactly one bot.
 */
#include "model/plansetup.h"

#include "model/setup.h"
#include "model/setupsection.h"

#include <QStringList>

#include <algorithm>

namespace {

// The bots that carry the name, compared without the blanks around it.
QList<Bots::Entry> botsNamed(const Bots &bots, const QString &name)
{
    QList<Bots::Entry> found;
    // Only the configured name is trimmed here; the name looked for has to come trimmed, and case
    // counts.
    for (const auto &bot : bots)
        if (bot->Name().trimmed() == name)
            found << bot;
    return found;
}

QString configuredNames(const Bots &bots)
{
    QStringList names;
    for (const auto &bot : bots)
        names << QLatin1Char('"') + bot->Name() + QLatin1Char('"');
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// Every bot line that names no configured bot, or more than one, is an error of its own.
bool checkNames(const Plan &plan, const Bots &bots, QString *error)
{
    QStringList errors;
    for (const PlanRound &round : plan.roundPlans) {
        for (const PlanLimits &limits : round.limits) {
            // Anything but exactly one match is an error, and the loop goes on so that all such
            // lines are reported together. A bot unknown in three rounds gives three errors, one
            // for each line.
            const qsizetype count = botsNamed(bots, limits.bot).size();
            if (count == 1)
                continue;
            errors << (count == 0
                           ? QStringLiteral("line %1: no configured bot is named \"%2\" (configured: %3)")
                                 .arg(limits.line)
                                 .arg(limits.bot, configuredNames(bots))
                           : QStringLiteral("line %1: %2 configured bots are named \"%3\": rename one "
                                            "in Configuration")
                                 .arg(limits.line)
                                 .arg(count)
                                 .arg(limits.bot));
        }
    }
    if (!errors.isEmpty())
        *error = errors.join(QLatin1Char('\n'));
    return errors.isEmpty();
}

bool hasLimits(const Bot &bot, qint32 rounds)
{
    // A limit that is not set counts as 0.
    for (qint16 round = 0; round < rounds; ++round)
        if (bot.Min(round).value_or(0) != 0 || bot.Max(round).value_or(0) != 0)
            return true;
    return false;
}

// Whether the bot's name leads back to it alone when the plan is read again.
bool nameable(const Bots &bots, const Bot &bot)
{
    const QString name = bot.Name().trimmed();
    // The count includes the bot itself, so 1 means that no other shares the name. "Alpha" and
    // "Alpha " are equal once trimmed, so neither passes. A line feed is refused because the
    // reader would end the bot line there.
    return !name.isEmpty() && !name.contains(QLatin1Char('\n')) && botsNamed(bots, name).size() == 1;
}

} // namespace

bool applyPlan(const Plan &plan, Setup &setup, QString *error)
{
    // Comes before any change, so a refused plan leaves the set-up as it was. The lookup further
    // down also relies on it.
    if (!checkNames(plan, setup.objBots, error))
        return false;
    setup.bRelay = plan.relay.value_or(setup.bRelay);
    setup.bCheckBots = plan.checkBots.value_or(setup.bCheckBots);
    setup.bSameLineUp = plan.sameLineUp.value_or(setup.bSameLineUp);
    setup.bStopServerAfterSummary = plan.stopServerAfterSummary.value_or(setup.bStopServerAfterSummary);
    setup.lNumGames = Setup::filledGames();
    for (const auto &bot : setup.objBots) {
        // Clears every round a bot can hold, not just those of the plan. Otherwise limits from
        // earlier settings would remain for bots or rounds the plan does not mention.
        for (qint16 round = 0; round < Bot::kRounds; ++round) {
            bot->setMin(round, 0);
            bot->setMax(round, 0);
        }
    }
    for (size_t i = 0; i < plan.roundPlans.size() && i < setup.lNumGames.size(); ++i) {
        const PlanRound &round = plan.roundPlans[i];
        setup.lNumGames[i] = round.games;
        for (const PlanLimits &limits : round.limits) {
            // The list cannot be empty: checkNames found exactly one bot for each name in the
            // plan.
            const Bots::Entry bot = botsNamed(setup.objBots, limits.bot).front();
            bot->setMin(static_cast<qint16>(i), limits.least);
            bot->setMax(static_cast<qint16>(i), limits.most);
        }
    }
    return true;
}

void takeGeneral(const Plan &plan, GeneralSetup &general)
{
    // Name, address, port and records replace the settings only when the plan gives them. The
    // values further down have no "not given" state in a Plan, so they are taken over each time,
    // defaults included.
    if (!plan.name.isEmpty())
        general.sName = plan.name;
    if (!plan.address.isEmpty())
        general.sIP = plan.address;
    if (plan.port)
        general.sPort = QString::number(*plan.port);
    general.iRounds = plan.rounds;
    general.bLogCenters = plan.logCentres;
    general.bLogMoves = plan.logMoves;
    general.iGamesAtOnce = plan.gamesAtOnce;
    if (!plan.records.isEmpty())
        general.sRecords = plan.records;
}

std::optional<Plan> planOfSetup(const GeneralSetup &general, const Setup &setup, QString *error)
{
    Plan plan;
    plan.name = general.sName.trimmed();
    plan.address = general.sIP.trimmed();
    // A blank port is no error; the plan then simply has none.
    if (!general.sPort.trimmed().isEmpty()) {
        bool ok = false;
        const uint port = general.sPort.trimmed().toUInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            *error =
                QStringLiteral("The Server Port \"%1\" is not a port from 1 to 65535.").arg(general.sPort);
            return std::nullopt;
        }
        plan.port = static_cast<quint16>(port);
    }
    plan.logCentres = general.bLogCenters;
    plan.logMoves = general.bLogMoves;
    // A count below 1 is written as 1, the least that readPlan accepts.
    plan.gamesAtOnce = std::max(general.iGamesAtOnce, 1);
    plan.records = general.sRecords.trimmed();
    // Only what differs from the start values, so a plan of a plain set-up reads as before.
    if (!setup.bRelay)
        plan.relay = false;
    if (!setup.bCheckBots)
        plan.checkBots = false;
    if (setup.bSameLineUp)
        plan.sameLineUp = true;
    if (setup.bStopServerAfterSummary)
        plan.stopServerAfterSummary = true;
    // Brought into the range a plan can hold: 0 becomes 1 and 250 becomes 100.
    const qint32 rounds = std::clamp(general.iRounds, 1, Plan::kMostRounds);
    plan.rounds = rounds;
    plan.roundPlans.assign(static_cast<size_t>(rounds), PlanRound());
    for (qint32 i = 0; i < rounds; ++i) {
        const qint32 games = setup.lNumGames.at(static_cast<size_t>(i));
        // Refused instead of cut down, because readPlan would reject the larger number.
        if (games > Plan::kMostGames) {
            *error = QStringLiteral("Round %1 has %2 games; a plan holds at most %3 games a round.")
                         .arg(i + 1)
                         .arg(games)
                         .arg(Plan::kMostGames);
            return std::nullopt;
        }
        plan.roundPlans[static_cast<size_t>(i)].games = games;
    }
    for (const auto &bot : setup.objBots) {
        if (!nameable(setup.objBots, *bot)) {
            // Such a bot can be left out without loss, since applyPlan gives a bot that the plan
            // does not name 0 and 0.
            if (!hasLimits(*bot, rounds))
                continue;
            *error = QStringLiteral(
                         "The bot \"%1\" has limits but its name does not single it out: give every bot "
                         "a name of its own in Configuration.")
                         .arg(bot->Name());
            return std::nullopt;
        }
        for (qint32 i = 0; i < rounds; ++i) {
            const auto round = static_cast<qint16>(i);
            // Bots with limits 0 and 0 are listed too, so each round shows every bot that can be
            // named. The last 0 is the line number, as these limits come from no file.
            plan.roundPlans[static_cast<size_t>(i)].limits.push_back(
                {bot->Name().trimmed(), bot->Min(round).value_or(0), bot->Max(round).value_or(0), 0});
        }
    }
    return plan;
}
