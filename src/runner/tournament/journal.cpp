/*
 * Writes the tournament's own lines through TournamentFiles and announces them as signals. The
 * round and given-up methods build their text, pass it to log and then add one empty line, which
 * is not signalled. Problems take a separate path and signal.
 */
#include "runner/tournament/journal.h"

#include "runner/records/loglines.h"
#include "runner/records/tournamentfiles.h"

void TournamentJournal::log(const QString &text, const GameId &about)
{
    // The write happens before the signal, which carries the line as the write returned it, not
    // the text passed in.
    Q_EMIT logged(about, QString::fromLocal8Bit(m_files.log(text)));
}

void TournamentJournal::logEmptyLines(int count)
{
    m_files.logEmptyLines(count);
}

void TournamentJournal::problem(const QString &text, bool closing)
{
    const QByteArray written = m_files.problem(text);
    Q_EMIT problemNoted(GameId{}, ProblemNote{text, QString::fromLocal8Bit(written), QString(), closing});
}

void TournamentJournal::roundStarting(qint16 round, qint32 rounds)
{
    log(format(RoundLogLine{RoundLogLine::Event::Starting, round, rounds}));
    logEmptyLines(1);
}

void TournamentJournal::roundEnded(qint16 round, qint32 rounds)
{
    log(format(RoundLogLine{RoundLogLine::Event::Ending, round, rounds}));
    logEmptyLines(1);
}

// Reads like " - Game Abandoned Round 1 Game 7 of 20 Try 3", with the numbers of the last try.
void TournamentJournal::givenUp(const GameId &lastTry)
{
    log(QStringLiteral(" - Game Abandoned Round %1 Game %2 of %3 Try %4")
            .arg(lastTry.round)
            .arg(lastTry.game)
            .arg(lastTry.games)
            .arg(lastTry.attempt),
        lastTry);
    logEmptyLines(1);
}
