#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// One line of log.txt or problems.txt without its line ending: the date and time (see
// logclock.h), then the text, which begins with " - ".
struct LogLine
{
    QByteArray prefix;
    QByteArray text;
};

QByteArray format(const LogLine &line);

// The line split at its first " - "; nothing when it has none. An empty line of the log is no
// LogLine either.
std::optional<LogLine> parseLogLine(QByteArrayView line);

// The text of the log line that opens or closes one try of a game:
// " - Starting Round 1 Game 2 of 5 Try 1" and " - Ending Round 1 Game 2 of 5 Try 1".
struct GameLogLine
{
    enum class Event
    {
        Starting,
        Ending
    };

    Event event = Event::Starting;
    int round = 0;
    int game = 0;
    int games = 0;
    int attempt = 0;
};

QString format(const GameLogLine &line);

// The line's parts when the text is such a line, as format() writes it, or as the game's log
// writes it with several games at once: " - [1:2] Starting Round 1 Game 2 of 5 Try 1".
std::optional<GameLogLine> parseGameLogLine(QStringView text);
