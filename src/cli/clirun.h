#pragma once

#include "model/setupsection.h"
#include "runner/tournament/botstable.h"
#include "runner/tournament/outcome.h"
#include "runner/tournament/standings.h"
#include "runner/tournament/statistics.h"
#include "runner/tournament/tournamentsetup.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class QTcpSocket;
struct ResumePoint;
class Tournament;
struct Setup;

// One tournament played for the terminal: it starts the tournament and prints what its events
// tell: the log lines (each game's with its place in the tournament, "[12/40] "), the problems,
// and at the end the standings and how it ended. It reacts to Ctrl+C and SIGTERM.
class CliRun : public QObject
{
    Q_OBJECT
public:
    // Exit statuses of rokal-cli.
    static constexpr int kCompleted = 0;
    static constexpr int kStopped = 1;
    static constexpr int kGaveUpGames = 3;
    static constexpr int kInterrupted = 130;

    CliRun(Setup &setup, const GeneralSetup &general, bool quiet, QObject *parent = nullptr);
    ~CliRun() override;

    void setSeed(std::optional<quint32> seed);
    // Starts the tournament once the event loop runs.
    void start();
    // Goes on with an interrupted tournament in its folder once the event loop runs.
    void resume(const QString &folder, const ResumePoint &point);
    // The bots' command lines and directories the resume takes from the settings, as mendBots says.
    void setMended(const QStringList &changes) { m_setUp.mended = changes; }
    // The first Ctrl+C: the running games are played to their end, then the tournament ends.
    void interrupt();
    // A second Ctrl+C, or SIGTERM: everything stops now.
    void abandon();

    // The exit status for a tournament that ended so.
    static int exitStatus(TournamentOutcome::Ending ending);

Q_SIGNALS:
    void finished(int exitStatus);

private:
    void onLogged(const GameId &game, const QString &line);
    void onRefused(const TournamentRefusal &refusal);
    void onFinished(const TournamentOutcome &outcome);
    void finish(int exitStatus);

    const Setup &m_setup;
    TournamentSetup m_setUp;
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<Tournament> m_tournament;
    bool m_quiet = false;
    bool m_interrupted = false;
    bool m_finished = false;
    QList<StandingsRow> m_standings;
    Statistics m_statistics;
    BotsTable m_bots;
    QString m_folder;
};
