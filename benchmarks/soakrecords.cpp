/*
 * Reads a tournament folder's record files into memory, checks them against each other, and
 * compares two such folders game by game. Results are keyed by game, as "round:game", while centre
 * and move lines are keyed by try, as "round,game,try"; a game's final try leads from one to the
 * other. Whatever does not fit is collected as text in a list of faults and reading goes on, so
 * one pass reports everything. The comparison expects both folders to have been read in full by
 * readFolder first.
 */
#include "soakrecords.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// A file that cannot be opened gives no lines, so a missing record file shows up later as missing
// blocks or a wrong count.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that ends with a line break leaves one empty piece after the split, which is dropped;
    // an empty file thus gives no lines rather than one. A last line cut off before its break is
    // kept.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of a record file whose first three fields are round, game and try, grouped by try;
// a try whose lines come in two separate blocks is a fault.
QMap<TryKey, QStringList> blocksOf(const QString &path, const QString &name, QStringList *faults)
{
    QMap<TryKey, QStringList> blocks;
    TryKey current;
    for (const QString &line : linesOf(path)) {
        // For a line starting "3,12,2," the key is "3,12,2".
        const TryKey key = line.section(QLatin1Char(','), 0, 2);
        // A key that differs from the line before but is already known has come back after another
        // try's lines: with tries A, A, B, A the fourth line is the fault. It still joins A's
        // block, so no line is lost.
        if (key != current && blocks.contains(key))
            faults->append(QStringLiteral("%1 holds try %2 in two blocks").arg(name, key));
        current = key;
        blocks[key].append(line);
    }
    return blocks;
}

void readResults(const QString &folder, FolderRecords *records)
{
    const QMap<TryKey, QStringList> blocks =
        blocksOf(folder + QStringLiteral("/results.txt"), QStringLiteral("results.txt"), &records->faults);
    for (auto block = blocks.cbegin(); block != blocks.cend(); ++block) {
        const QStringList fields = block.key().split(QLatin1Char(','));
        // From the try "3,12,2" come the game key "3:12" and the final try 2.
        const GameKey key = fields.value(0) + QLatin1Char(':') + fields.value(1);
        // Tries "3,12,1" and "3,12,2" are separate blocks but the same game, and only one try of a
        // game may have results. The lines of both then end up in one record.
        if (records->games.contains(key))
            records->faults.append(QStringLiteral("results.txt holds game %1 twice").arg(key));
        GameRecord &record = records->games[key];
        record.finalTry = fields.value(2).toInt();
        QStringList powersSeen;
        for (const QString &line : block.value()) {
            const QStringList parts = line.split(QLatin1Char(','));
            // value() gives an empty string for a field that is not there, so a line cut short
            // ends in a fault below instead of reading past the end.
            powersSeen.append(parts.value(4));
            record.outcome.append(
                QStringList{parts.value(3), parts.value(4), parts.value(7), parts.value(8)}.join(
                    QLatin1Char(',')));
            record.seated.append(parts.value(5) + QLatin1Char(' ') + parts.value(6));
        }
        std::sort(powersSeen.begin(), powersSeen.end());
        // Each of the seven powers exactly once: a missing line, an extra one or a repeated power
        // all make the sorted list differ.
        if (powersSeen != QStringList{"1", "2", "3", "4", "5", "6", "7"})
            records->faults.append(QStringLiteral("results.txt: game %1 has powers %2")
                                       .arg(key, powersSeen.join(QLatin1Char(' '))));
        // Sorted so that two runs which wrote the same lines in another order still compare equal.
        std::sort(record.outcome.begin(), record.outcome.end());
        std::sort(record.seated.begin(), record.seated.end());
    }
}

// Every game with results has its try's debug line, centre and move blocks, and its files.
void checkWhole(FolderRecords *records)
{
    // One debug line is expected for each game with results.
    if (records->debugLines != records->games.size())
        records->faults.append(QStringLiteral("debug.txt has %1 lines for %2 games in results.txt")
                                   .arg(records->debugLines)
                                   .arg(records->games.size()));
    for (auto game = records->games.cbegin(); game != records->games.cend(); ++game) {
        // Turns the game key back into a try key: "3:12" with final try 2 becomes "3,12,2".
        const TryKey key = game.key().section(QLatin1Char(':'), 0, 0) + QLatin1Char(',') +
                           game.key().section(QLatin1Char(':'), 1, 1) + QLatin1Char(',') +
                           QString::number(game->finalTry);
        if (!records->centres.contains(key))
            records->faults.append(QStringLiteral("centers.txt has no lines of %1").arg(key));
        if (!records->moves.contains(key))
            records->faults.append(QStringLiteral("moves.txt has no lines of %1").arg(key));
        // For the same game this is "round3-game12-try2", and both of its files must be there.
        const QString stem =
            QStringLiteral("round%1-game%2-try%3")
                .arg(game.key().section(QLatin1Char(':'), 0, 0), game.key().section(QLatin1Char(':'), 1, 1))
                .arg(game->finalTry);
        for (const QString &suffix : {QStringLiteral(".txt"), QStringLiteral(".daide")}) {
            if (!records->gameFiles.contains(stem + suffix))
                records->faults.append(QStringLiteral("games/ has no %1").arg(stem + suffix));
        }
    }
}

// The games/ files of one game, any try.
QSet<QString> filesOfGame(const QSet<QString> &files, const GameKey &game)
{
    // The closing dash keeps game 1 from also matching the files of game 12.
    const QString prefix =
        QStringLiteral("round%1-game%2-")
            .arg(game.section(QLatin1Char(':'), 0, 0), game.section(QLatin1Char(':'), 1, 1));
    QSet<QString> own;
    for (const QString &file : files) {
        if (file.startsWith(prefix))
            own.insert(file);
    }
    return own;
}

// Names only the first difference found, try before seats before outcome; an empty string means
// the two records are equal.
QString differenceOf(const GameRecord &soaked, const GameRecord &reference)
{
    if (soaked.finalTry != reference.finalTry)
        return QStringLiteral("ended with try %1, the reference with try %2")
            .arg(soaked.finalTry)
            .arg(reference.finalTry);
    if (soaked.seated != reference.seated)
        return QStringLiteral("seated %1, the reference %2")
            .arg(soaked.seated.join(QStringLiteral("/")), reference.seated.join(QStringLiteral("/")));
    if (soaked.outcome != reference.outcome)
        return QStringLiteral("another outcome than the reference's");
    return {};
}

} // namespace

FolderRecords readFolder(const QString &folder)
{
    FolderRecords records;
    readResults(folder, &records);
    records.debugLines = int(linesOf(folder + QStringLiteral("/debug.txt")).size());
    records.centres =
        blocksOf(folder + QStringLiteral("/centers.txt"), QStringLiteral("centers.txt"), &records.faults);
    records.moves =
        blocksOf(folder + QStringLiteral("/moves.txt"), QStringLiteral("moves.txt"), &records.faults);
    // A missing games/ folder gives an empty list, so each of its files is then reported as
    // missing.
    const QStringList files = QDir(folder + QStringLiteral("/games")).entryList(QDir::Files);
    records.gameFiles = QSet<QString>(files.cbegin(), files.cend());
    // Has to come last, as it checks the results against everything read above.
    checkWhole(&records);
    return records;
}

Comparison compareWithReference(const FolderRecords &soaked, const FolderRecords &reference,
                                const QSet<GameKey> &touched)
{
    Comparison comparison;
    // The games of both folders together, so that one missing from either is noticed. A set has no
    // fixed order, so neither have the lists built from it.
    QSet<GameKey> games;
    for (const GameKey &key : soaked.games.keys())
        games.insert(key);
    for (const GameKey &key : reference.games.keys())
        games.insert(key);
    for (const GameKey &game : games) {
        QString difference;
        if (!soaked.games.contains(game) || !reference.games.contains(game)) {
            difference = soaked.games.contains(game) ? QStringLiteral("given up in the reference only")
                                                     : QStringLiteral("given up in the soak only");
        } else {
            const GameRecord &mine = soaked.games.value(game);
            const GameRecord &theirs = reference.games.value(game);
            difference = differenceOf(mine, theirs);
            // The soak's final try serves for both sides: if the reference's were another,
            // differenceOf has already said so and the two lookups below are skipped.
            const TryKey key = QString(game).replace(QLatin1Char(':'), QLatin1Char(',')) + QLatin1Char(',') +
                               QString::number(mine.finalTry);
            // Unlike results, centre and move lines are compared in their written order.
            if (difference.isEmpty() && soaked.centres.value(key) != reference.centres.value(key))
                difference = QStringLiteral("other centre lines");
            if (difference.isEmpty() && soaked.moves.value(key) != reference.moves.value(key))
                difference = QStringLiteral("other move lines");
        }
        // Compares file names, not contents, and includes the files of earlier tries.
        if (difference.isEmpty() &&
            filesOfGame(soaked.gameFiles, game) != filesOfGame(reference.gameFiles, game))
            difference = QStringLiteral("other files in games/");
        // Equality is tested first, so a touched game that came out the same counts as equal.
        // Being touched only excuses a difference; in any other game it is a fault.
        if (difference.isEmpty())
            ++comparison.equal;
        else if (touched.contains(game))
            comparison.replayed.append(game + QStringLiteral(": ") + difference);
        else
            comparison.faults.append(QStringLiteral("game %1 %2").arg(game, difference));
    }
    return comparison;
}
