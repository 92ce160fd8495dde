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

// The text of the log line that opens or closes a round: " - Starting Round 2 of 5" and
// " - Ending Round 2 of 5".
struct RoundLogLine
{
    using Event = GameLogLine::Event;

    Event event = Event::Starting;
    int round = 0;
    int rounds = 0;
};

QString format(const RoundLogLine &line);

// The line's parts when the text is such a line, as format() writes it.
std::optional<RoundLogLine> parseRoundLogLine(QStringView text);

// With several games at once, each game's line in log.txt names the game after its " - ":
// " - [1:3] Spring 1901". The tag is "[round:game]".
QString gameTag(int round, int game);
QString taggedLogText(const QString &text, const QString &tag);

// The texts of the tournament's own lines, and of the game lines that are no more than words.
namespace logtext {
inline constexpr char kTournamentStarting[] = " - Tournament Starting";
inline constexpr char kTournamentResuming[] = " - Tournament Resuming";
inline constexpr char kTournamentEnding[] = " - Ending Tournament";
inline constexpr char kTournamentStopped[] = " - Tournament Stopped";
inline constexpr char kTournamentAbandoned[] = " - Tournament Abandoned";
inline constexpr char kGameTimedOut[] = " - Game Timed Out";
// Followed by the reason.
inline constexpr char kCannotStartGame[] = " - Cannot Start Game: ";
// The last line of a file that reached its size limit: what follows it was not kept.
inline constexpr char kRestDropped[] = " - The rest of this file was dropped";
} // namespace logtext
