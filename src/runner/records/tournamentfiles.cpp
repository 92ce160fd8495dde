/*
 * Finds the place for a tournament's folder, then keeps the record files in it open and writes
 * them. Log and problem lines go through writeCapped(), which stops at a size limit, while a
 * game's lines go through writeGameBlock(), which takes them back from every file if one fails.
 * Either way a failed write is cut off first and then handed to fail(), which keeps the first
 * failure in m_failure. That failure stops later game blocks, but log and problem lines are still
 * tried. One of the two opening methods must come before any writing, and close() ends it.
 */
#include "runner/records/tournamentfiles.h"

#include "runner/records/seatsfile.h"

#include "model/printable.h"
#include "model/wholefile.h"
#include "runner/records/loglines.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The counter that a second tournament of the same name adds: 000, 001, ...
constexpr int kCounterDigits = 3;

// The longest name one folder inside base may have, in bytes; 255 where the system cannot say.
qint64 nameLimit(const QString &base)
{
    errno = 0;
    const long limit = pathconf(QFile::encodeName(base).constData(), _PC_NAME_MAX);
    // The system answers -1 both for an error and for no fixed limit, and either becomes 255.
    return limit > 0 ? limit : 255;
}

} // namespace

bool isPlainFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !hasControlCharacter(name);
}

bool fitsAsNumberedFolder(const QString &base, const QString &name)
{
    // Counted in encoded bytes, not characters: with a limit of 255 the name may take 252, and in
    // UTF-8 an "é" takes two of them.
    return QFile::encodeName(name).size() + kCounterDigits <= nameLimit(base);
}

QString chooseTournamentFolder(const QString &base, const QString &name)
{
    const QDir dir(base);
    QString chosen = name;
    // The bare name is tried first: "Cup", then "Cup000", "Cup001". Three digits are the least
    // width, so "Cup999" is followed by "Cup1000". Nothing is created here; the mkdir in open()
    // settles whether the folder is really free.
    for (int counter = 0; QFileInfo::exists(dir.filePath(chosen)); ++counter)
        chosen = name + QStringLiteral("%1").arg(counter, kCounterDigits, 10, QLatin1Char('0'));
    return dir.filePath(chosen);
}

QString outputBase(const QString &programDir)
{
    const QFileInfo program(programDir);
    // A directory that does not exist is returned as it is; one that exists but cannot be written
    // to leads on to the documents folder.
    if (!program.exists() || program.isWritable())
        return programDir;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const QString base = QDir(documents).filePath(QStringLiteral("Rokal"));
    QDir().mkpath(base);
    return base;
}

QString chosenRecordsFolder(const QString &chosen, const QString &programDir)
{
    const QString trimmed = chosen.trimmed();
    // The test for empty text is needed because absoluteFilePath() would turn it into the
    // program's directory. An absolute choice stays as it is; "../games" taken from /opt/rokal
    // becomes /opt/games.
    return trimmed.isEmpty() ? QString() : QDir::cleanPath(QDir(programDir).absoluteFilePath(trimmed));
}

QString recordsBase(const QString &chosen, const QString &programDir)
{
    const QString base = chosenRecordsFolder(chosen, programDir);
    if (base.isEmpty())
        return outputBase(programDir);
    return QDir().mkpath(base) ? base : QString();
}

bool TournamentFiles::open(const QString &folder, bool withCentres, bool withMoves, const QString &startText,
                           QString *error)
{
    // A failure left from files opened earlier would make openSeats() refuse and writeGameBlock()
    // write nothing.
    m_failure.reset();
    const QFileInfo place(folder);
    // mkdir fails when the folder exists already, so the Truncate below does not wipe an earlier
    // tournament's records.
    if (!QDir(place.path()).mkdir(place.fileName())) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    const QDir dir(folder);
    const auto createIn = [&](const char *name, std::unique_ptr<QFile> &file) {
        file = create(dir.filePath(QLatin1String(name)), QIODevice::Truncate, error);
        return file != nullptr;
    };
    // log.txt first, so that the start line is written before the other files exist.
    if (!createIn("log.txt", m_log))
        return false;
    m_startLine = log(startText);
    logEmptyLines(1);
    // The chain stops at the first file that cannot be made, so *error keeps that file's reason.
    // Files not asked for stay null, and the write methods pass over a null file.
    if (!createIn("results.txt", m_results) || !createIn("debug.txt", m_debug) ||
        (withCentres && !createIn("centers.txt", m_centres)) ||
        (withMoves && !createIn("moves.txt", m_moves)) || !createIn("problems.txt", m_problems) ||
        !openSeats(dir.filePath(QStringLiteral("seats.txt")), error)) {
        // This closes the files made so far but leaves them and the folder on disk, so another
        // open() with the same folder fails at mkdir.
        close();
        return false;
    }
    return true;
}

bool TournamentFiles::openForAppend(const QString &folder, bool withCentres, bool withMoves, QString *error)
{
    m_failure.reset();
    const QDir dir(folder);
    const auto openIn = [&](const char *name, std::unique_ptr<QFile> &file) {
        const QString path = dir.filePath(QLatin1String(name));
        // Append mode would quietly create a missing file, and the tournament would go on with a
        // hole in its records.
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("%1 is missing").arg(path);
            return false;
        }
        file = create(path, QIODevice::Append, error);
        return file != nullptr;
    };
    if (!openIn("log.txt", m_log) || !openIn("results.txt", m_results) || !openIn("debug.txt", m_debug) ||
        (withCentres && !openIn("centers.txt", m_centres)) || (withMoves && !openIn("moves.txt", m_moves))) {
        close();
        return false;
    }
    // A folder from before problems were kept gets the file now.
    m_problems = create(dir.filePath(QStringLiteral("problems.txt")), QIODevice::Append, error);
    // And one from before the seats were kept begins its seats.txt now.
    if (!m_problems || !openSeats(dir.filePath(QStringLiteral("seats.txt")), error)) {
        close();
        return false;
    }
    return true;
}

void TournamentFiles::close()
{
    // The list holds bare pointers, so it is emptied along with the files: a file opened later
    // could get the address of an old one and would count as full from the start.
    m_full.clear();
    for (std::unique_ptr<QFile> *file :
         {&m_log, &m_results, &m_debug, &m_centres, &m_moves, &m_problems, &m_seats})
        closeFile(*file);
}

QByteArray TournamentFiles::logDated(const QByteArray &prefix, const QString &text)
{
    const QByteArray line = format(LogLine{prefix, printableText(text).toLocal8Bit()});
    writeCapped(m_log.get(), line);
    // The caller gets the line even when writeCapped() has dropped it.
    return line;
}

QByteArray TournamentFiles::problem(const QString &text)
{
    const QByteArray line = format(LogLine{m_clock.prefixNow(), printableText(text).toLocal8Bit()});
    writeCapped(m_problems.get(), line);
    return line;
}

void TournamentFiles::logEmptyLines(int count)
{
    for (int i = 0; i < count; ++i)
        writeCapped(m_log.get(), QByteArray());
}

std::unique_ptr<QFile> TournamentFiles::create(const QString &path, QIODevice::OpenMode mode, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: each line goes to the operating system at once.
    if (!file->open(QIODevice::WriteOnly | mode | QIODevice::Unbuffered)) {
        const QString verb =
            mode.testFlag(QIODevice::Append) ? QStringLiteral("open") : QStringLiteral("create");
        *error = QStringLiteral("cannot %1 %2: %3").arg(verb, path, file->errorString());
        return nullptr;
    }
    return file;
}

void TournamentFiles::writeCapped(QFile *file, const QByteArray &line)
{
    if (!file || m_full.contains(file))
        return;
    // Made before it is needed, because its length decides whether the line still fits.
    const QByteArray dropped =
        format(LogLine{m_clock.prefixNow(), QByteArray(logtext::kRestDropped) + ": it reached 10 MB"});
    // The line that says so always fits.
    if (file->pos() + line.size() + dropped.size() + 4 <= kLargestLogFile) {
        // The 4 stands for two line ends, the line's and the notice's. With a line of 100 bytes
        // and a notice of 60, the line goes in as long as the file stands at 10,485,596 bytes or
        // less.
        writeLine(file, line);
        return;
    }
    // From here on shorter lines that would still fit are dropped too, so the notice stays the
    // last line until the files are closed.
    m_full.append(file);
    writeLine(file, dropped);
}

void TournamentFiles::writeLine(QFile *file, const QByteArray &line)
{
    writeWhole(file, line + "\r\n");
}

void TournamentFiles::writeWhole(QFile *file, const QByteArray &bytes)
{
    if (!file)
        return;
    const qint64 before = file->pos();
    QString reason;
    if (writeAll(*file, bytes, &reason))
        return;
    // A line cut short by a full disk would run into the next one; the file ends at the last
    // whole write instead.
    cutBack(*file, before);
    // Called after the cut, so the handler finds the file already ending at a whole write.
    fail(*file, reason);
}

void TournamentFiles::writeGameBlock(const GameBlock &block)
{
    // After a failure the files hold whole games only as long as no game's lines follow.
    if (m_failure)
        return;
    // The order counts if the program dies between two writes: a game may then have seats, centres
    // or moves without results, but not results without the parts before them.
    const std::pair<QFile *, const QByteArray *> parts[] = {{m_seats.get(), &block.seats},
                                                            {m_centres.get(), &block.centres},
                                                            {m_moves.get(), &block.moves},
                                                            {m_results.get(), &block.results},
                                                            {m_debug.get(), &block.debug}};
    std::vector<std::pair<QFile *, qint64>> written;
    for (const auto &[file, bytes] : parts) {
        if (!file || bytes->isEmpty())
            continue;
        // The length before the block is what the file goes back to, should this part or a later
        // one fail.
        const qint64 before = file->pos();
        QString reason;
        if (writeAll(*file, *bytes, &reason)) {
            written.emplace_back(file, before);
            continue;
        }
        // If moves.txt fails, its own partial write goes first, then what seats.txt and
        // centers.txt took; results.txt and debug.txt have not been touched yet.
        cutBack(*file, before);
        for (const auto &[done, length] : written)
            cutBack(*done, length);
        fail(*file, reason);
        return;
    }
}

bool TournamentFiles::openSeats(const QString &path, QString *error)
{
    m_seats = create(path, QIODevice::Append, error);
    if (!m_seats)
        return false;
    // m_seats is open for writing only, so a second QFile reads what is there.
    QFile reader(path);
    if (m_seats->size() > 0 && reader.open(QIODevice::ReadOnly)) {
        // A line cut short by a crash would run into the next try's first.
        const QByteArray text = reader.readAll();
        // The cut keeps the last line end: in "a", CR LF, "b" it is found at 1 and the file is cut
        // to 3 bytes. With no line end at all, nothing is kept.
        const qsizetype whole = text.lastIndexOf("\r\n");
        cutBack(*m_seats, whole < 0 ? 0 : whole + 2);
    }
    // Holds for a new file, an empty one and one just cut to nothing, so each gets its header.
    if (m_seats->size() == 0)
        writeWhole(m_seats.get(), seatsHeader());
    // writeWhole() returns nothing, so a header that could not be written shows in m_failure.
    if (!m_failure)
        return true;
    *error = QStringLiteral("cannot write %1: %2").arg(path, m_failure->reason);
    return false;
}

void TournamentFiles::cutBack(QFile &file, qint64 length)
{
    file.resize(length);
    // The position must stand at the new end: the next write takes it as the length to go back to,
    // and writeCapped() counts from it.
    file.seek(length);
}

// The files are unbuffered, so QFile holds nothing back and fsync needs no flush before it. EINVAL
// means that the file is of a kind that cannot be synced, not that data was lost.
void TournamentFiles::closeFile(std::unique_ptr<QFile> &file)
{
    if (!file)
        return;
    // Some file systems report a lost write only when the data reaches the disk.
    if (fsync(file->handle()) != 0 && errno != EINVAL)
        fail(*file, QString::fromLocal8Bit(std::strerror(errno)));
    file.reset();
}

void TournamentFiles::fail(const QFile &file, const QString &reason)
{
    // On a full disk several files may fail one after another; the first is the one kept and
    // reported.
    if (m_failure)
        return;
    // Set before the handler is called, so failure() already answers inside it.
    m_failure = WriteFailure{QFileInfo(file.fileName()).fileName(), reason};
    if (m_onFailure)
        m_onFailure(*m_failure);
}
