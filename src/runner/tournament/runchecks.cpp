/*
 * Each check returns the first refusal it meets, or nullopt when it finds nothing to refuse.
 * checkPlaces goes from the server's command line to the ports of the slots and then to the bots,
 * whose seating it judges from their Max values round by round. The places it works out are handed
 * back through the caller's vector.
 */
#include "runner/tournament/runchecks.h"

#include "model/setup.h"
#include "runner/records/tournamentfiles.h"
#include "runner/tournament/lineup.h"

namespace {

// Whether the plan's rounds can give the bot a place: some round lets it play, or it is the bot
// that fills the places the others leave.
bool canBeSeated(const Bot &bot, const Setup &setup, const QString &firstBotId, qint32 rounds)
{
    // Rounds count from 0 here, and a plan longer than Bot::kRounds is cut there.
    for (qint16 round = 0; round < rounds && round < Bot::kRounds; ++round) {
        if (bot.Max(round).value_or(0) > 0)
            return true;
        qint32 places = 0;
        for (const auto &each : setup.objBots)
            places += each->Max(round).value_or(0);
        // The bot's own Max is not above 0 at this point, so the sum is what the others can take;
        // one less than the line-up's size already leaves it a place.
        if (bot.ID() == firstBotId && places < static_cast<qint32>(LineUp().size()))
            return true;
    }
    return false;
}

} // namespace

std::optional<TournamentRefusal> checkTournamentName(const QString &name)
{
    if (isPlainFolderName(name))
        return std::nullopt;
    return TournamentRefusal{
        QStringLiteral("Invalid Folder Name"),
        QStringLiteral("The tournament's name becomes its folder's name: it cannot be empty, "
                       "\".\" or \"..\", nor hold \"/\" or a control character. Change the Tournament "
                       "Name on the General page.")};
}

std::optional<TournamentRefusal> checkPlaces(const TournamentSetup &setUp, const Setup &setup,
                                             std::vector<GamePlace> *places)
{
    const int count = setUp.general.iGamesAtOnce;
    if (count > 1 && !namesThePort(setup.sServerComm))
        return TournamentRefusal{
            QStringLiteral("No {port} For Server"),
            QStringLiteral("The server's command line has no {port}: with several games at once each game "
                           "needs its own port. Add --port {port} (or your server's port option) on the "
                           "Server tab.")};
    // The refusal above leaves the caller's vector as it was; a later one leaves the places found
    // so far in it.
    places->clear();
    for (int k = 0; k < count; ++k) {
        // A single game's port is checked too. With Server Port 65535 and two games, slot 1 would
        // need 65536 and the run is refused.
        const std::optional<GamePlace> place = placeOfSlot(setUp.general.sIP, setUp.general.sPort, k);
        if (!place)
            return TournamentRefusal{
                QStringLiteral("Invalid Server Port"),
                QStringLiteral(
                    "%1 games at once need the ports from the Server Port up, each 1 to 65535. Set "
                    "the Server Port on the General page to a number that leaves room for them, "
                    "or play fewer games at once.")
                    .arg(count)};
        places->push_back(*place);
    }
    if (count < 2)
        return std::nullopt;
    for (const auto &bot : setup.objBots) {
        // Either the command line or the directory is enough, and a bot that no round can seat
        // does not block the run.
        if (namesThePort(bot->Comm()) || namesThePort(bot->Dir()) ||
            !canBeSeated(*bot, setup, setUp.firstBotId, setUp.general.iRounds))
            continue;
        return TournamentRefusal{
            QStringLiteral("No {port} For Bot"),
            QStringLiteral(
                "With %1 games at once every bot the plan seats must be told its own game's port, "
                "but the bot %2 has no {port} in its command line or its directory: its games would "
                "join another game's server and time out. Put {port} where %2 is given its port, "
                "or, if the bot takes its port another way (from a file in its directory, say), "
                "in its directory.")
                .arg(count)
                .arg(bot->Name())};
    }
    return std::nullopt;
}
