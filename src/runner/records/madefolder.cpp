/*
 * Remembers one newly made folder and deletes it only when every entry in it can be accounted for.
 * made() starts the watch, noteWritten() records the files present at that moment, and the watch
 * ends with keep() or removeUnlessKept(). An empty m_folder means that nothing is being watched.
 */
#include "runner/records/madefolder.h"

#include <QDir>

namespace {

// The files every tournament folder is opened with, and the folders of what the programs print
// and of the games' own logs, which hold files only.
const QSet<QString> kRecordFiles = {QStringLiteral("log.txt"),       QStringLiteral("results.txt"),
                                    QStringLiteral("debug.txt"),     QStringLiteral("centers.txt"),
                                    QStringLiteral("moves.txt"),     QStringLiteral("problems.txt"),
                                    QStringLiteral("tournament.ini")};
const QSet<QString> kFileFolders = {QStringLiteral("output"), QStringLiteral("games")};

bool holdsFilesOnly(const QDir &folder)
{
    return folder.entryList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

void MadeFolder::made(const QString &folder)
{
    m_folder = folder;
    m_written.clear();
}

void MadeFolder::noteWritten()
{
    if (m_folder.isEmpty())
        return;
    // Each call replaces the earlier set, and folders are not listed, so they are judged by
    // kFileFolders alone.
    const QStringList entries = QDir(m_folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    m_written = QSet<QString>(entries.begin(), entries.end());
}

bool MadeFolder::removeUnlessKept()
{
    // Forgetting the folder first makes this a single attempt: a second call returns false, even
    // if the first one removed nothing.
    const QString folder = std::exchange(m_folder, QString());
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Every entry is judged before anything is deleted, so one foreign entry leaves the folder
    // whole.
    for (const QString &entry : entries) {
        const QFileInfo info(dir.filePath(entry));
        // Links are ruled out first because isDir() follows them: a link named "games" could
        // otherwise pass as the folder of that name.
        const bool ours = info.isSymLink() ? false
                          : info.isDir()
                              ? kFileFolders.contains(entry) && holdsFilesOnly(QDir(info.filePath()))
                              : kRecordFiles.contains(entry) || m_written.contains(entry);
        if (!ours)
            return false;
    }
    return dir.removeRecursively();
}
