#include "runner/tournament/tournament.h"

#include "runner/records/loglines.h"

// The ways a tournament ends: its schedule run out or stopped, a record that could not be
// written, the operator's stop, and what each one writes last and tells its front ends.

void Tournament::onScheduleEnded(bool complete)
{
    if (complete)
        endTournament(QLatin1String(logtext::kTournamentEnding),
                      m_schedule.givenUp().isEmpty() ? TournamentOutcome::Ending::Completed
                                                     : TournamentOutcome::Ending::GaveUpGames,
                      m_schedule.givenUp().isEmpty() ? QStringLiteral("Tournament Completed")
                                                     : QStringLiteral("Games Given Up"));
    else
        endTournament(QLatin1String(logtext::kTournamentStopped), TournamentOutcome::Ending::Interrupted,
                      QStringLiteral("Tournament Stopped"));
}

void Tournament::endTournament(const QString &lastLine, TournamentOutcome::Ending ending,
                               const QString &status, const QString &reason)
{
    m_schedule.stop();
    TournamentOutcome outcome;
    outcome.ending = ending;
    outcome.status = status;
    outcome.reason = reason;
    outcome.stop = std::exchange(m_stop, TournamentOutcome::Stop::None);
    // A record that was not written makes no tournament complete, however far it went.
    if (const std::optional<WriteFailure> failure = m_files.failure()) {
        outcome.ending = TournamentOutcome::Ending::Stopped;
        outcome.stop = TournamentOutcome::Stop::WriteFailed;
        outcome.status = QStringLiteral("Write Failed");
        outcome.reason = failure->file + QStringLiteral(": ") + failure->reason;
    }
    outcome.folder = m_folder;
    outcome.planned = m_only ? 1 : plannedGames(m_setup.lNumGames, m_setUp.general.iRounds);
    outcome.played = m_playedBefore + m_schedule.played();
    outcome.givenUp = m_schedule.givenUp();
    m_scoreboard.writeWaitingTables();
    m_journal.log(lastLine);
    if (outcome.ending == TournamentOutcome::Ending::Stopped)
        m_journal.problem(QStringLiteral(" - ") + outcome.statusWithReason());
    // One game played alone is a fragment of a tournament, whose merge writes the summary.
    if (!m_only)
        for (const QString &line : outcome.closingLines())
            m_journal.problem(line, true);
    m_files.close();
    m_scoreboard.stop();
    // A Run that could not start its first game leaves no folder, so the next Run of the name
    // takes the name itself.
    if (outcome.stop == TournamentOutcome::Stop::LaunchFailed)
        outcome.folderRemoved = m_madeFolder.removeUnlessKept();
    Q_EMIT finished(outcome);
}

void Tournament::stopForFailedWrite()
{
    if (!running())
        return;
    stopAllGames();
    endTournament(QLatin1String(logtext::kTournamentStopped), TournamentOutcome::Ending::Stopped,
                  QStringLiteral("Write Failed"));
}

void Tournament::abandon()
{
    if (m_firstCheck.running()) {
        m_firstCheck.stop();
        return;
    }
    if (!running())
        return;
    // Nothing runs while paused or between tries: nothing is cut off, and the tournament stops
    // as after the end was asked for.
    const bool cutOff = m_schedule.anyPlaying();
    stopAllGames();
    if (cutOff)
        endTournament(QLatin1String(logtext::kTournamentAbandoned), TournamentOutcome::Ending::Abandoned,
                      QStringLiteral("Tournament Abandoned"));
    else
        endTournament(QLatin1String(logtext::kTournamentStopped), TournamentOutcome::Ending::Interrupted,
                      QStringLiteral("Tournament Stopped"));
}

void Tournament::finishAfterGame()
{
    // No game has begun yet, so none is waited for.
    if (m_firstCheck.running()) {
        m_firstCheck.stop();
        return;
    }
    m_schedule.finishAfterGames();
}

void Tournament::stopAllGames()
{
    m_schedule.stop();
    for (const std::unique_ptr<GameSlot> &slot : m_slots) {
        if (slot->game)
            slot->game->stop(GameEnd::Abandoned);
    }
}
