#include "runner/cluster/fragmentset.h"

#include "model/inidocument.h"
#include "model/setup.h"

#include <QDir>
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
    IniDocument document;
    writeStoredSettings(document, ini.setup);
    writeSetupSection(document, ini.general, ini.setup);
    document.save(QStringLiteral("lineups"), QStringLiteral("lSeed"),
                  ini.seed ? QString::number(*ini.seed) : QString());
    return document.text();
}

QList<PlannedGame> plannedGames(const TournamentIni &ini)
{
    return gamesOfRounds(
        QList<qint32>(ini.setup.lNumGames.begin(), ini.setup.lNumGames.begin() + ini.general.iRounds));
}

std::optional<Fragment> readFragment(const QString &folder, QString *error)
{
    QString why;
    std::optional<FragmentIni> ini = FragmentIni::read(folder, &why);
    std::optional<TournamentIni> tournament = ini ? TournamentIni::read(folder, &why) : std::nullopt;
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
    for (const PlannedGame &game : planned) {
        if (!found.count(game))
            set.missing.append(game);
    }
    return set;
}
