#pragma once

#include "runner/logclock.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// Whether a tournament name can serve as the name of one folder: not empty, no "/" or NUL
// character, and neither "." nor "..". Anything else would let the name choose another place.
bool isPlainFolderName(const QString &name);

// The folder for a tournament inside base: the name itself, or when a folder of that name
// exists, the name followed by 000, 001, ... whichever is free first.
QString chooseTournamentFolder(const QString &base, const QString &name);

// Where tournament folders go: the program's own directory when it can be written to, as
// when the program runs from its build; otherwise (an installed program) a "Rokal" folder in
// the user's documents, or home when there are none, made when missing.
QString outputBase(const QString &programDir);

// The open record files of one tournament. Every line ends with CR LF and is handed to the
// operating system as it is written, so a crash loses nothing written before it.
class TournamentFiles
{
public:
    // Creates the folder (its last level only) and the files; on failure nothing stays open
    // and *error says what could not be created.
    // startText is the text of the first log line.
    bool open(const QString &folder, bool withCentres, bool withMoves, const QString &startText,
              QString *error);
    void close();
    bool isOpen() const { return m_log != nullptr; }

    // A log line: the date and time, then text, which begins with " - ".
    void log(const QString &text);
    void logEmptyLines(int count);
    void writeResult(const QByteArray &line) { writeLine(m_results.get(), line); }
    void writeDebug(const QByteArray &line) { writeLine(m_debug.get(), line); }
    void writeCentre(const QByteArray &line) { writeLine(m_centres.get(), line); }

private:
    static std::unique_ptr<QFile> create(const QString &path, QString *error);
    static void writeLine(QFile *file, const QByteArray &line);

    std::unique_ptr<QFile> m_log;
    std::unique_ptr<QFile> m_results;
    std::unique_ptr<QFile> m_debug;
    std::unique_ptr<QFile> m_centres;
    std::unique_ptr<QFile> m_moves;
    LogClock m_clock;
};
