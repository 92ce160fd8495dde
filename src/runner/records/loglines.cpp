/*
 * Writes and reads back the texts of log lines. parseLogLine splits off the date and time and
 * leaves a text that still begins with the separator, which is the form the patterns of the game
 * and round parsers expect. The tag is added to a finished text as a separate step, so format()
 * for a game line knows nothing of it.
 */
#include "runner/records/loglines.h"

#include <QRegularExpression>

namespace {

constexpr char kSeparator[] = " - ";
// Has to equal the length of kSeparator, because taggedLogText cuts the text at this position.
constexpr qsizetype kSeparatorLength = 3;

QLatin1String eventWord(GameLogLine::Event event)
{
    return event == GameLogLine::Event::Starting ? QLatin1String("Starting") : QLatin1String("Ending");
}

// Any word but "Starting" counts as Ending, so callers pass only what a pattern has already
// limited to the two words.
GameLogLine::Event eventOf(QStringView word)
{
    return word == QLatin1String("Starting") ? GameLogLine::Event::Starting : GameLogLine::Event::Ending;
}

} // namespace

QByteArray format(const LogLine &line)
{
    return line.prefix + line.text;
}

std::optional<LogLine> parseLogLine(QByteArrayView line)
{
    const qsizetype at = line.indexOf(kSeparator);
    if (at < 0)
        return std::nullopt;
    // The separator goes with the text, so format() of the result gives the same bytes as the
    // line.
    return LogLine{line.first(at).toByteArray(), line.sliced(at).toByteArray()};
}

QString format(const GameLogLine &line)
{
    return QStringLiteral(" - %1 Round %2 Game %3 of %4 Try %5")
        .arg(eventWord(line.event))
        .arg(line.round)
        .arg(line.game)
        .arg(line.games)
        .arg(line.attempt);
}

std::optional<GameLogLine> parseGameLogLine(QStringView text)
{
    // With several games at once each game's lines carry its tag, "[round:game] ", after the dash.
    static const QRegularExpression pattern(QStringLiteral(
        "^ - (?:\\[([1-9]\\d{0,4}):([1-9]\\d{0,4})\\] )?(Starting|Ending) Round ([1-9]\\d{0,4}) "
        "Game ([1-9]\\d{0,4}) of ([1-9]\\d{0,8}) Try ([1-9]\\d{0,4})$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern caps the digits, so toInt cannot overflow: the largest count of games is
    // 999999999. It also refuses 0 and leading zeros.
    GameLogLine line;
    line.event = eventOf(match.capturedView(3));
    line.round = match.capturedView(4).toInt();
    line.game = match.capturedView(5).toInt();
    line.games = match.capturedView(6).toInt();
    line.attempt = match.capturedView(7).toInt();
    // The tag repeats the round and game, and both must agree: "[1:2] Starting Round 1 Game 3 of 5
    // Try 1" is refused.
    const bool tagged = match.hasCaptured(1);
    if (tagged && (match.capturedView(1).toInt() != line.round || match.capturedView(2).toInt() != line.game))
        return std::nullopt;
    return line;
}

QString format(const RoundLogLine &line)
{
    return QStringLiteral(" - %1 Round %2 of %3").arg(eventWord(line.event)).arg(line.round).arg(line.rounds);
}

std::optional<RoundLogLine> parseRoundLogLine(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^ - (Starting|Ending) Round ([1-9]\\d{0,4}) of ([1-9]\\d{0,4})$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    return RoundLogLine{eventOf(match.capturedView(1)), match.capturedView(2).toInt(),
                        match.capturedView(3).toInt()};
}

QString gameTag(int round, int game)
{
    return QStringLiteral("[%1:%2]").arg(round).arg(game);
}

// The text must begin with the separator, which is not checked here.
QString taggedLogText(const QString &text, const QString &tag)
{
    return text.left(kSeparatorLength) + tag + QLatin1Char(' ') + text.mid(kSeparatorLength);
}
