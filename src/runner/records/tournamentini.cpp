/*
 * Turns a tournament's set-up and progress into an ini document and back. Writing fills the
 * document from the set-up, adds the progress and the seed, and replaces the file as a whole.
 * Reading goes in stages, each relying on the one before: the size, the syntax, the keys that must
 * be there, the bot sections, then the numbers, and last the progress measured against the rounds.
 * Numbers of the plan are checked twice, as text in the file and as the readers stored them, since
 * a reader may put a default in place of a bad one.
 */
#include "runner/records/tournamentini.h"

#include "model/inidocument.h"
#include "model/plan.h"
#include "model/wholefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <limits>
#include <set>

namespace {

const QString kProgress = QStringLiteral("progress");
const QString kRoundKey = QStringLiteral("iRound");
const QString kGameKey = QStringLiteral("iGame");
const QString kEndedKey = QStringLiteral("sEndedAfter");
const QString kLineUps = QStringLiteral("lineups");
const QString kSeedKey = QStringLiteral("lSeed");
const QString kDrawsKey = QStringLiteral("lDraws");

// Rounds count from 1 and the list from 0, so round must be at least 1.
qint32 gamesIn(const Setup &setup, qint32 round)
{
    return setup.lNumGames.at(static_cast<size_t>(round - 1));
}

// The keys without which the file cannot describe a tournament: defaults would stand in for
// them silently.
bool holdsEveryPart(const IniDocument &document)
{
    return document.contains(QStringLiteral("server"), QStringLiteral("sComm")) &&
           document.contains(QStringLiteral("config"), QStringLiteral("iNumBots")) &&
           document.contains(QStringLiteral("setup"), QStringLiteral("iRounds")) &&
           document.contains(kProgress, kRoundKey) && document.contains(kProgress, kGameKey);
}

// A missing key reads as empty text, which is no number, and so gives nothing just as a word
// would. Zero is allowed, for a tournament in which no game has finished. The upper bound, 32767,
// is what keeps the cast from changing the value.
std::optional<qint16> storedWhole(const IniDocument &document, const QString &key)
{
    bool ok = false;
    const int value = document.read(kProgress, key, QString()).toInt(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

// Absent, the tournament has no seed; present, both keys must be whole numbers.
bool readSeed(const IniDocument &document, TournamentIni &ini)
{
    if (!document.contains(kLineUps, kSeedKey))
        return true;
    bool seedOk = false;
    bool drawsOk = false;
    const uint seed = document.read(kLineUps, kSeedKey, QString()).toUInt(&seedOk);
    // A seed without its count of draws is refused, since empty text is no number: a resume could
    // not tell how far the generator had come.
    ini.draws = document.read(kLineUps, kDrawsKey, QString()).toULongLong(&drawsOk);
    if (seedOk)
        ini.seed = seed;
    return seedOk && drawsOk;
}

bool readEndedAfter(const IniDocument &document, TournamentIni &ini)
{
    // A missing key gives no words and leaves the list empty; "5 7" gives games 5 and 7.
    for (const QString &word :
         document.read(kProgress, kEndedKey, QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int game = word.toInt(&ok);
        if (!ok || game < 1 || game > std::numeric_limits<qint16>::max())
            return false;
        ini.endedAfter << static_cast<qint16>(game);
    }
    return true;
}

// The bot sections bot1 to botN, N the count the file gives, and no other: the tournament's bots
// as they were configured. Checked before the bots are read, which takes time in proportion to
// the count times the sections.
bool botsAsConfigured(const IniDocument &document)
{
    bool ok = false;
    const int count =
        document.read(QStringLiteral("config"), QStringLiteral("iNumBots"), QString()).toInt(&ok);
    if (!ok || count < 1)
        return false;
    // No leading zero is allowed, so "bot01" is not taken for bot1, and other sections are passed
    // over.
    static const QRegularExpression botSection(QStringLiteral("^bot[1-9][0-9]*$"));
    std::set<int> bots;
    for (const QString &name : document.sectionNames())
        if (botSection.match(name).hasMatch())
            bots.insert(name.mid(3).toInt());
    // With a count of 3, bot1 and bot3 fail on the number of sections, and bot1, bot2 and bot4 on
    // the highest. The count is at least 1 here, so once the sizes agree the set has a last
    // element to read.
    return static_cast<int>(bots.size()) == count && *bots.rbegin() == count;
}

// A whole number within lowest and highest, written as Rokal writes one.
bool wholeWithin(const QString &text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Writing the value back and comparing refuses "+5", "05" and " 5", which toLongLong() reads
    // as 5.
    return ok && value >= lowest && value <= highest && text == QString::number(value);
}

// The rounds, their games and the games at once as the file gives them, before a reader that
// takes a default for a number out of range can hide one that Rokal never wrote.
bool storedPlanFits(const IniDocument &document)
{
    const QString section = QStringLiteral("setup");
    if (!wholeWithin(document.read(section, QStringLiteral("iRounds"), QString()), 1, Plan::kMostRounds))
        return false;
    const QString atOnce = QStringLiteral("iGamesAtOnce");
    // The games at once may be missing; planFits() then judges the value that reading has left in
    // the set-up.
    if (document.contains(section, atOnce) &&
        !wholeWithin(document.read(section, atOnce, QString()), 1, Plan::kMostGamesAtOnce))
        return false;
    for (const QString &games : document.read(section, QStringLiteral("lNumGames"), QString())
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!wholeWithin(games, 1, Plan::kMostGames))
            return false;
    return true;
}

// The rounds and their games as a plan can give them, and the games at once as Run allows.
bool planFits(const TournamentIni &ini)
{
    // Tested before the loop, which looks up the games of every round up to this number.
    if (ini.general.iRounds < 1 || ini.general.iRounds > Plan::kMostRounds)
        return false;
    for (qint32 round = 1; round <= ini.general.iRounds; ++round)
        if (gamesIn(ini.setup, round) < 1 || gamesIn(ini.setup, round) > Plan::kMostGames)
            return false;
    return ini.general.iGamesAtOnce >= 1 && ini.general.iGamesAtOnce <= Plan::kMostGamesAtOnce;
}

// Needs a plan that planFits() has passed. Round and game are both 0 or neither is. With rounds of
// 10 and 6 games, round 2 game 6 fits and round 2 game 7 does not; the round is compared first, so
// that gamesIn() is not asked for one beyond the plan.
bool progressFits(const TournamentIni &ini)
{
    if (ini.iRound == 0 || ini.iGame == 0)
        return ini.iRound == 0 && ini.iGame == 0;
    return ini.iRound <= ini.general.iRounds && ini.iGame <= gamesIn(ini.setup, ini.iRound);
}

} // namespace

qint32 TournamentIni::totalGames() const
{
    qint32 total = 0;
    for (qint32 round = 1; round <= general.iRounds; ++round)
        total += gamesIn(setup, round);
    return total;
}

qint32 TournamentIni::gamesFinished() const
{
    // Rounds before iRound count in full, and the current one counts its games up to iGame and the
    // later ones that ended. With rounds of 10 and 6, iRound 2, iGame 3 and game 5 in endedAfter,
    // that is 3 + 1 + 10 = 14. Before iGame first moves from 0 the loop adds nothing and
    // endedAfter alone counts.
    qint32 finished = iGame + static_cast<qint32>(endedAfter.size());
    for (qint32 round = 1; round < iRound; ++round)
        finished += gamesIn(setup, round);
    return finished;
}

bool TournamentIni::write(const QString &folder, QString *error) const
{
    IniDocument document;
    writeStoredSettings(document, setup);
    writeSetupSection(document, general, setup);
    document.save(kProgress, kRoundKey, QString::number(iRound));
    document.save(kProgress, kGameKey, QString::number(iGame));
    // Left out when empty, which readEndedAfter() reads back as an empty list.
    if (!endedAfter.isEmpty()) {
        QStringList games;
        for (const qint16 game : endedAfter)
            games << QString::number(game);
        document.save(kProgress, kEndedKey, games.join(QLatin1Char(' ')));
    }
    // The two keys go in together or not at all, as readSeed() expects; without a seed the draws
    // are not stored.
    if (seed) {
        document.save(kLineUps, kSeedKey, QString::number(*seed));
        document.save(kLineUps, kDrawsKey, QString::number(draws));
    }

    const QString path = QDir(folder).filePath(QLatin1String(kFileName));
    QString why;
    if (saveWholeFile(path, document.text(), &why))
        return true;
    *error = QStringLiteral("cannot write %1: %2").arg(path, why);
    return false;
}

std::optional<TournamentIni> TournamentIni::read(const QString &folder, QString *error)
{
    QFile file(QDir(folder).filePath(QLatin1String(kFileName)));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(QLatin1String(kFileName), file.errorString());
        return std::nullopt;
    }
    // A set-up as large as the largest settings file and a few lines of progress.
    const QByteArray text = file.read(kLargestSettingsFile + 1);
    if (text.size() > kLargestSettingsFile) {
        *error = QStringLiteral("%1 is larger than %2 bytes, which no tournament.ini is")
                     .arg(QLatin1String(kFileName))
                     .arg(kLargestSettingsFile);
        return std::nullopt;
    }
    QString why;
    const std::optional<IniDocument> document = IniDocument::parse(text, &why);
    // The order matters: the document may be looked into only once it has parsed, and the bots are
    // counted before readStoredSettings() reads them. The reason given below goes through the same
    // tests again to find the one that failed.
    if (!document || !holdsEveryPart(*document) || !botsAsConfigured(*document)) {
        *error = QStringLiteral("%1 is not as Rokal writes it: %2")
                     .arg(QLatin1String(kFileName), !document ? why
                                                    : holdsEveryPart(*document)
                                                        ? QStringLiteral("its bots are not those it counts")
                                                        : QStringLiteral("a part is missing"));
        return std::nullopt;
    }
    TournamentIni ini;
    readStoredSettings(*document, ini.setup);
    readSetupSection(*document, ini.general, ini.setup);
    const std::optional<qint16> round = storedWhole(*document, kRoundKey);
    const std::optional<qint16> game = storedWhole(*document, kGameKey);
    // The -1 only fills the field: a missing round or game is refused further down, before ini is
    // returned.
    ini.iRound = round.value_or(-1);
    ini.iGame = game.value_or(-1);
    if (!readSeed(*document, ini)) {
        *error = QStringLiteral("%1 holds a seed that is not a number").arg(QLatin1String(kFileName));
        return std::nullopt;
    }
    // Both must pass before progressFits(), which looks up a round's games by the stored plan.
    if (!storedPlanFits(*document) || !planFits(ini)) {
        *error = QStringLiteral("%1 holds rounds or games that no plan gives").arg(QLatin1String(kFileName));
        return std::nullopt;
    }
    // The tests for a missing round or game come first, so progressFits() does not see the -1 put
    // in above.
    if (!round || !game || !readEndedAfter(*document, ini) || !progressFits(ini)) {
        *error = QStringLiteral("%1 names a game the tournament does not have").arg(QLatin1String(kFileName));
        return std::nullopt;
    }
    return ini;
}
