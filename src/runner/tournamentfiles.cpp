/*
 * Picks a place for a tournament's folder, creates it, and writes the record files in it line by
 * line. The free functions give a base directory and a path that is not yet taken; open makes that
 * folder and fills the file members, which the writing methods reach through writeLine. A null
 * member stands for a file that is not open, and lines for it are dropped, so callers need not ask
 * which optional files exist.
 */
#include "runner/tournamentfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool isPlainFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString chooseTournamentFolder(const QString &base, const QString &name)
{
    const QDir dir(base);
    QString chosen = name;
    // The suffix is added to name, not to the last try. With "Cup" and "Cup000" present, counter 0
    // gives "Cup000", then counter 1 gives "Cup001", which is free. The width 3 is a minimum, so
    // 1000 simply takes four digits.
    for (int counter = 0; QFileInfo::exists(dir.filePath(chosen)); ++counter)
        chosen = name + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
    return dir.filePath(chosen);
}

QString outputBase(const QString &programDir)
{
    const QFileInfo program(programDir);
    // A directory that does not exist is returned unchanged too; only one that exists and refuses
    // writing leads to the documents folder.
    if (!program.exists() || program.isWritable())
        return programDir;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const QString base = QDir(documents).filePath(QStringLiteral("Rokal"));
    QDir().mkpath(base);
    return base;
}

bool TournamentFiles::open(const QString &folder, bool withCentres, bool withMoves, const QString &startText,
                           QString *error)
{
    const QFileInfo place(folder);
    // mkdir also fails when the folder already exists, so the truncating opens below cannot wipe
    // an earlier tournament's records.
    if (!QDir(place.path()).mkdir(place.fileName())) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    const QDir dir(folder);
    const auto createIn = [&](const char *name, std::unique_ptr<QFile> &file) {
        file = create(dir.filePath(QLatin1String(name)), error);
        return file != nullptr;
    };
    // log.txt first, so that the start line is written before the other files exist.
    if (!createIn("log.txt", m_log))
        return false;
    log(startText);
    logEmptyLines(1);
    // The chain stops at the first failure, so *error keeps the message about that file.
    if (!createIn("results.txt", m_results) || !createIn("debug.txt", m_debug) ||
        (withCentres && !createIn("centers.txt", m_centres)) ||
        (withMoves && !createIn("moves.txt", m_moves))) {
        // This drops log.txt as well, so isOpen is false again; the folder and the files already
        // made stay on disk.
        close();
        return false;
    }
    return true;
}

void TournamentFiles::close()
{
    // Destroying a QFile closes it, and resetting a null pointer does nothing, so close may be
    // called repeatedly.
    for (std::unique_ptr<QFile> *file : {&m_log, &m_results, &m_debug, &m_centres, &m_moves})
        file->reset();
}

void TournamentFiles::log(const QString &text)
{
    writeLine(m_log.get(), m_clock.prefixNow() + text.toLocal8Bit());
}

void TournamentFiles::logEmptyLines(int count)
{
    for (int i = 0; i < count; ++i)
        writeLine(m_log.get(), QByteArray());
}

std::unique_ptr<QFile> TournamentFiles::create(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: each line goes to the operating system at once.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = QStringLiteral("cannot create %1: %2").arg(path, file->errorString());
        return nullptr;
    }
    return file;
}

void TournamentFiles::writeLine(QFile *file, const QByteArray &line)
{
    // The files are opened without the Text flag, so CR LF is written as given on every platform.
    if (file)
        file->write(line + "\r\n");
}
