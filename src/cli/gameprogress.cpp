/*
 * Reads the log lines themselves to learn which game is under way and puts its place before them.
 * A start line sets the tag, the lines after it carry it, and an end or time-out line clears it,
 * so lines must come in log order and from one game at a time.
 */
#include "cli/gameprogress.h"

#include <QRegularExpression>

#include <numeric>

GameProgress::GameProgress(std::vector<qint32> gamesPerRound)
    : m_games(std::move(gamesPerRound)), m_total(std::accumulate(m_games.begin(), m_games.end(), qint64(0)))
{}

QString GameProgress::decorate(const QString &logLine)
{
    static const QRegularExpression start(
        QStringLiteral(" - Starting Round (\\d+) Game (\\d+) of \\d+ Try \\d+$"));
    static const QRegularExpression end(
        QStringLiteral(" - (Ending Round \\d+ Game \\d+ of \\d+ Try \\d+|Game Timed Out)$"));
    const QRegularExpressionMatch started = start.match(logLine);
    if (started.hasMatch()) {
        const qsizetype round = started.captured(1).toInt();
        qint64 before = 0;
        // Adds up the rounds before this one: with 10 games in round 1, round 2 game 3 is game 13.
        for (qsizetype i = 0; i + 1 < round && i < static_cast<qsizetype>(m_games.size()); ++i)
            before += m_games[static_cast<size_t>(i)];
        m_current = QStringLiteral("[%1/%2] ").arg(before + started.captured(2).toLongLong()).arg(m_total);
    }
    // Built before the tag is cleared, so that the end line still carries it.
    const QString decorated = m_current + logLine;
    if (end.match(logLine).hasMatch())
        m_current.clear();
    return decorated;
}
