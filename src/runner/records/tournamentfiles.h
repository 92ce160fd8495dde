#pragma once

#include "runner/records/logclock.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Whether a tournament name can serve as the name of one folder: not empty, no "/" and no
// control character, and neither "." nor "..". Anything else would let the name choose
// another place, or put a line break into every path the records name.
bool isPlainFolderName(const QString &name);

// Whether the name still fits the file system's limit on one name inside base once a counter
// is added to it ("000"), so that a second tournament of that name can be made as well as the
// first.
bool fitsAsNumberedFolder(const QString &base, const QString &name);

// The folder for a tournament inside base: the name itself, or when a folder of that name
// exists, the name followed by 000, 001, ... whichever is free first.
QString chooseTournamentFolder(const QString &base, const QString &name);

// Where tournament folders go: the program's own directory when it can be written to, as
// when the program runs from its build; otherwise (an installed program) a "Rokal" folder in
// the user's documents, or home when there are none, made when missing.
QString outputBase(const QString &programDir);

// The records folder the operator chose, as an absolute path: a relative one is taken from the
// program's directory. Empty when none is chosen.
QString chosenRecordsFolder(const QString &chosen, const QString &programDir);

// Where tournament folders go: the chosen records folder, made when missing, or with none
// chosen the outputBase. Empty when the chosen folder cannot be made.
QString recordsBase(const QString &chosen, const QString &programDir);

// A record that could not be written: the file ("results.txt") and the system's reason.
struct WriteFailure
{
    QString file;
    QString reason;
};

// One game's lines for each record file, each line ending with CR LF: written together or not at all.
struct GameBlock
{
    QByteArray centres;
    QByteArray moves;
    QByteArray results;
    QByteArray debug;
    // seats.txt's lines of the try (seatsfile.h), written first: a game's seats are on disk
    // whenever its results are.
    QByteArray seats{};
};

// The open record files of one tournament. Every line ends with CR LF and is handed to the
// operating system as it is written, so a crash loses nothing written before it.
//
// A line that cannot be written whole (a full disk, a file grown past its limit, a device
// error) is taken back to the end of the line before it, so no record is ever left cut, and
// the first such failure is kept until the files are opened again and reported once through
// the failure handler. The handler runs inside the write, so it must only take note (post the
// stop of the tournament) rather than stop it there.
//
// A game's records (results, debug, centres and moves) go in as blocks: a block's lines are in
// every file or in none, and after the first failure no record file is written again, so each
// file ends with the last block that went in whole and agrees with the others.
// log.txt and problems.txt grow with what servers and bots do as well as with the games: a
// flood of turns or a bot that fails without end would fill the disk. A tournament of a hundred
// thousand games writes a few megabytes of log; past this, as with the processes' output files,
// the rest is dropped.
constexpr qint64 kLargestLogFile = 10 * 1024 * 1024;

class TournamentFiles
{
public:
    using FailureHandler = std::function<void(const WriteFailure &)>;

    // Creates the folder (its last level only) and the files; on failure nothing stays open
    // and *error says what could not be created.
    // startText is the text of the first log line.
    bool open(const QString &folder, bool withCentres, bool withMoves, const QString &startText,
              QString *error);
    // Opens the files of an existing folder for appending, as a resumed tournament goes on
    // writing them; every file must be there already. On failure nothing stays open.
    bool openForAppend(const QString &folder, bool withCentres, bool withMoves, QString *error);
    // Hands every file to the disk and closes it; a file the disk did not take is a failure
    // like a write's.
    void close();

    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
    // The start line that open() wrote into the new log, as written.
    const QByteArray &startLine() const { return m_startLine; }
    // The first write or close that failed since the files were opened.
    const std::optional<WriteFailure> &failure() const { return m_failure; }

    // A log line: the date and time, then text, which begins with " - ". Control characters in
    // the text (from a command line, a path, a bot) are written as "?". Returns the line as
    // written, without its line end.
    QByteArray log(const QString &text) { return logDated(datePrefix(), text); }
    // A log line with the date and time given, so that a line written into another file too is
    // dated alike in both.
    QByteArray logDated(const QByteArray &prefix, const QString &text);
    // The date and time that begins a line written now.
    const QByteArray &datePrefix() { return m_clock.prefixNow(); }
    void logEmptyLines(int count);
    // Each file's part of the block in one write. On the first write that fails, every file
    // the block went into is cut back to its length before the block.
    void writeGameBlock(const GameBlock &block);
    // A line of problems.txt: the date and time, then text, which begins with " - ". Returns the
    // line as written, without its line end.
    QByteArray problem(const QString &text);

private:
    static std::unique_ptr<QFile> create(const QString &path, QIODevice::OpenMode mode, QString *error);
    void writeLine(QFile *file, const QByteArray &line);
    // A line of log.txt or problems.txt, unless the file has reached its limit: then one line
    // says that the rest is dropped, and nothing more is written to it.
    void writeCapped(QFile *file, const QByteArray &line);
    void writeWhole(QFile *file, const QByteArray &bytes);
    // Ends the file where it stood before the write that is taken back.
    void cutBack(QFile &file, qint64 length);
    void closeFile(std::unique_ptr<QFile> &file);
    // seats.txt, begun with its header when new or empty; a last line cut short is taken off.
    bool openSeats(const QString &path, QString *error);
    void fail(const QFile &file, const QString &reason);

    std::unique_ptr<QFile> m_log;
    std::unique_ptr<QFile> m_results;
    std::unique_ptr<QFile> m_debug;
    std::unique_ptr<QFile> m_centres;
    std::unique_ptr<QFile> m_moves;
    std::unique_ptr<QFile> m_problems;
    std::unique_ptr<QFile> m_seats;
    LogClock m_clock;
    // log.txt and problems.txt once they have reached their limit.
    QList<const QFile *> m_full;
    std::optional<WriteFailure> m_failure;
    FailureHandler m_onFailure;
    QByteArray m_startLine;
};
