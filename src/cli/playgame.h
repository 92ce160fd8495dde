#pragma once

#include "model/setupsection.h"
#include "runner/cluster/plannedgame.h"
#include "runner/tournament/outcome.h"
#include "runner/tournament/tournamentsetup.h"

#include <QDateTime>
#include <QObject>

#include <memory>

class QTcpSocket;
class Tournament;
struct Setup;

// rokal-cli --play-game: one game of the plan, played as its tournament plays it (the launch,
// the tries, the time-outs, the watchdog and the wind-down), by a tournament of its own that
// passes the other games over, on a port free on this node; then made into that game's fragment
// in the fragments folder.
class PlayGame : public QObject
{
    Q_OBJECT
public:
    // Exit statuses: the game ended with its summary, it was given up after its tries, or it
    // could not start at all (a scheduler should stop rather than try again).
    static constexpr int kSummary = 0;
    static constexpr int kGivenUp = 1;
    static constexpr int kCannotStart = 2;
    static constexpr int kInterrupted = 130;

    // general is the plan's, as a tournament of the whole plan would run with it.
    PlayGame(Setup &setup, const GeneralSetup &general, const PlannedGame &game, const QString &fragments,
             QObject *parent = nullptr);
    ~PlayGame() override;

    void setSeed(quint32 seed);
    // Plays the game once the event loop runs; a fragment of it that is there already is kept.
    void start();
    // Ctrl+C or SIGTERM: every process stops and no fragment is made.
    void abandon();

Q_SIGNALS:
    void finished(int exitStatus);

private:
    void play();
    void onFinished(const TournamentOutcome &outcome);
    void finish(int exitStatus, const QString &message);

    Setup &m_setup;
    GeneralSetup m_general;
    PlannedGame m_game;
    QString m_fragments;
    // The folder the game is played in, beside its fragment-to-be, under a temporary name.
    QString m_working;
    TournamentSetup m_setUp;
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<Tournament> m_tournament;
    QDateTime m_started;
    bool m_portFound = false;
    // The try that reached the summary.
    qint16 m_summaryTry = 1;
    bool m_finished = false;
};
