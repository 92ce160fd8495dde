/*
 * Gathers the folders of separately played games into one checked set. Each folder found is read,
 * its records are compared with its ini file, and its set-up with that of the folders before it; a
 * map keyed by round and game catches doubles and puts the games in play order. The plan, taken
 * from the shared set-up, is then compared with the map to find games it does not have and games
 * still to come. The first failure ends the work, with its reason in *error.
 */
#include "runner/cluster/fragmentset.h"

#include "model/inidocument.h"
#include "model/setup.h"
#include "runner/records/recordedgames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace {

bool isFragment(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QLatin1String(FragmentIni::kFileName))).isFile();
}

// The folders to read: those given that are fragments, and the fragments inside the others. A
// fragment under its temporary name starts with a dot and is not listed.
std::optional<QStringList> fragmentFolders(const QStringList &sources, QString *error)
{
    QStringList folders;
    for (const QString &source : sources) {
        if (!QFileInfo(source).isDir()) {
            *error = QStringLiteral("%1 is not a folder").arg(source);
            return std::nullopt;
        }
        // A source that is itself a fragment is not searched for others inside it. Any other is
        // searched one level deep, and adding nothing is no error here: collectFragments() refuses
        // only when all sources together give none.
        if (isFragment(source)) {
            folders << source;
            continue;
        }
        const QDir dir(source);
        for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (isFragment(dir.filePath(name)))
                folders << dir.filePath(name);
        }
    }
    return folders;
}

// The set-up as tournament.ini holds it, without how far the tournament had come: every
// fragment of one tournament has the same.
QByteArray setUpText(const TournamentIni &ini)
{
    // This text is only compared byte for byte in collectFragments(), so a setting that is not
    // written here can differ between fragments without being noticed.
    IniDocument document;
    writeStoredSettings(document, ini.setup);
    writeSetupSection(document, ini.general, ini.setup);
    document.save(QStringLiteral("lineups"), QStringLiteral("lSeed"),
                  ini.seed ? QString::number(*ini.seed) : QString());
    return document.text();
}

// Takes the first iRounds entries of lNumGames, which must hold at least that many. With iRounds 2
// and entries 5, 3, 4 the plan is 1:1 to 1:5 and 2:1 to 2:3; the 4 is not used.
QList<PlannedGame> plannedGames(const TournamentIni &ini)
{
    return gamesOfRounds(
        QList<qint32>(ini.setup.lNumGames.begin(), ini.setup.lNumGames.begin() + ini.general.iRounds));
}

// An empty file gives an empty array, not a failure. The reason names only the file, as
// readFragment() puts the folder in front of it.
std::optional<QByteArray> contents(const QString &folder, const QString &name, QString *why)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 cannot be read: %2").arg(name, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// Whether results.txt and debug.txt hold what a resume would take from them (recordedgames.h)
// and nothing but the game fragment.ini names: its finishing try once when it ended with its
// summary, no result of it when it was given up. Summaries with no results, of failed tries,
// may come before.
bool recordsFit(const QString &folder, const FragmentIni &ini, QString *why)
{
    const std::optional<QByteArray> results = contents(folder, QStringLiteral("results.txt"), why);
    const std::optional<QByteArray> debug =
        results ? contents(folder, QStringLiteral("debug.txt"), why) : std::nullopt;
    const std::optional<QList<RecordedGame>> recorded =
        debug ? readRecordedGames(*results, *debug, why) : std::nullopt;
    if (!recorded)
        return false;
    int finished = 0;
    for (const RecordedGame &game : *recorded) {
        if (game.round == 0)
            continue;
        // The order of the tests matters: finished is counted up only for an entry that matches in
        // everything else. For game 2:17 that ended with its summary on try 3, one entry 2:17 try
        // 3 passes and a second makes finished 2 and is refused. For a game given up, any entry
        // that gets here is refused.
        if (game.round != ini.round || game.game != ini.game || game.attempt != ini.tries ||
            ini.ending != FragmentIni::Ending::Summary || ++finished > 1) {
            *why = QStringLiteral("results.txt holds Round %1 Game %2 Try %3, which fragment.ini does not "
                                  "name as the game's finished try")
                       .arg(game.round)
                       .arg(game.game)
                       .arg(game.attempt);
            return false;
        }
    }
    if (ini.ending == FragmentIni::Ending::Summary && finished == 0) {
        *why = QStringLiteral("results.txt lacks the results of the game's summary");
        return false;
    }
    return true;
}

std::optional<Fragment> readFragment(const QString &folder, QString *error)
{
    QString why;
    std::optional<FragmentIni> ini = FragmentIni::read(folder, &why);
    std::optional<TournamentIni> tournament = ini ? TournamentIni::read(folder, &why) : std::nullopt;
    // Dropping the tournament sends a mismatch of the records down the same path as an unreadable
    // file, and why holds the reason of whichever step failed.
    if (tournament && !recordsFit(folder, *ini, &why))
        tournament.reset();
    if (!tournament) {
        *error = QStringLiteral("%1 is not a whole fragment: %2").arg(folder, why);
        return std::nullopt;
    }
    return Fragment{folder, *ini, *tournament};
}

} // namespace

std::optional<FragmentSet> collectFragments(const QStringList &sources, QString *error)
{
    const std::optional<QStringList> folders = fragmentFolders(sources, error);
    if (!folders)
        return std::nullopt;
    if (folders->isEmpty()) {
        *error = QStringLiteral("no fragment in %1").arg(sources.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    std::map<PlannedGame, Fragment> found;
    QByteArray setUp;
    for (const QString &folder : *folders) {
        std::optional<Fragment> fragment = readFragment(folder, error);
        if (!fragment)
            return std::nullopt;
        const QByteArray text = setUpText(fragment->tournament);
        if (found.empty()) {
            setUp = text;
        } else if (text != setUp) {
            *error = QStringLiteral("%1 was played with another set-up than %2")
                         .arg(folder, found.begin()->second.folder);
            return std::nullopt;
        }
        const PlannedGame game = fragment->game();
        // Looked up before the insertion because emplace() would keep the first fragment and drop
        // the second without a word.
        if (const auto twin = found.find(game); twin != found.end()) {
            *error = QStringLiteral("game %1 is in two fragments: %2 and %3")
                         .arg(game.text(), twin->second.folder, folder);
            return std::nullopt;
        }
        found.emplace(game, std::move(*fragment));
    }
    FragmentSet set;
    set.tournament = found.begin()->second.tournament;
    const QList<PlannedGame> planned = plannedGames(set.tournament);
    for (const auto &[game, fragment] : found) {
        if (!planned.contains(game)) {
            *error = QStringLiteral("%1 holds game %2, which the plan does not have")
                         .arg(fragment.folder, game.text());
            return std::nullopt;
        }
        set.fragments.append(fragment);
    }
    // Going through the plan leaves the missing games in play order, which setProgress() in
    // mergedfolder.cpp relies on when it takes the first of them as the earliest gap.
    for (const PlannedGame &game : planned) {
        if (!found.count(game))
            set.missing.append(game);
    }
    return set;
}
