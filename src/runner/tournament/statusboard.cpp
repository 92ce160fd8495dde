/*
 * Translates a tournament's signals into the status texts, buttons and panels of a view. The
 * constructor makes all the connections, and the board keeps only references, so the tournament
 * and the view must stay alive while signals can arrive. Checking bots or opening a folder
 * disables the controls; a refusal or the finish enables them again. Texts about a game depend on
 * whether several games run at once, while tables, live games and progress are handed to the view
 * as they come.
 */
#include "runner/tournament/statusboard.h"

#include "daide/records.h"
#include "runner/tournament/tournament.h"
#include "runner/tournament/tournamentview.h"

#include <QStringList>

namespace {

constexpr int kConnection = 1;
constexpr int kRound = 2;
constexpr int kGame = 3;
constexpr int kProgress = 4;

} // namespace

QString gamesOverStatusText(qint32 over, qint32 games)
{
    return QStringLiteral("%1 of %2 Games Over").arg(over).arg(games);
}

StatusBoard::StatusBoard(Tournament &tournament, TournamentView &view, QObject *parent)
    : QObject(parent), m_tournament(tournament), m_view(view)
{
    // The setting is asked for at each signal rather than stored, so the one in force at that
    // moment decides.
    const auto several = [this] { return m_tournament.setUp().general.iGamesAtOnce > 1; };
    // With several games at once each text about a game says which game it is about.
    const auto about = [several](const GameId &game, const QString &text) {
        return several() ? game.tag() + QLatin1Char(' ') + text : text;
    };
    connect(&tournament, &Tournament::refused, this, [this](const TournamentRefusal &refusal) {
        m_view.setStatus(kConnection, QStringLiteral("Idle"));
        m_view.setStatus(kRound, refusal.status);
        // A refusal can follow the bot check, which disabled both the controls and Run, so both
        // are given back here.
        m_view.EnableControls(true);
        m_view.setRunEnabled(true);
    });
    connect(&tournament, &Tournament::botsChecking, this, [this](int bots) {
        m_view.EnableControls(false);
        // Run goes on by itself once the check is over; nothing can be paused before then.
        m_view.setRunEnabled(false);
        m_view.setStatus(kConnection, QStringLiteral("Checking Bots"));
        m_view.setStatus(kRound, QStringLiteral("Checking %1 Bots").arg(bots));
    });
    connect(&tournament, &Tournament::folderOpened, this, [this](const QString &folder, bool resumed) {
        m_view.EnableControls(false);
        // Run was disabled if the bots were checked first. From here on the same button pauses the
        // tournament, hence its new caption.
        m_view.setRunEnabled(true);
        m_view.setRunCaption(QStringLiteral("Pause"));
        m_view.setStatus(kConnection, resumed ? QStringLiteral("Resuming Tournament")
                                              : QStringLiteral("Starting Tournament"));
        m_view.showTournamentFolder(folder);
    });
    connect(&tournament, &Tournament::stateChanged, this, [this](Tournament::State state) {
        // The caption changes as soon as a pause is pending, but the status says Paused only when
        // that state is reached. Paused leaves the caption alone, and states not named here change
        // nothing.
        if (state == Tournament::State::PausePending)
            m_view.setRunCaption(QStringLiteral("Continue"));
        else if (state == Tournament::State::Paused)
            m_view.setStatus(kConnection, QStringLiteral("Paused"));
        else if (state == Tournament::State::Running)
            m_view.setRunCaption(QStringLiteral("Pause"));
    });
    connect(&tournament, &Tournament::roundChanged, this, [this](qint16 round, qint32 rounds) {
        m_view.setStatus(kRound, QStringLiteral("Round %1 of %2").arg(round).arg(rounds));
    });
    // The button stays disabled through the last game, until finished enables it again.
    connect(&tournament, &Tournament::lastGameStarting, this, [this] { m_view.setRunEnabled(false); });
    connect(&tournament, &Tournament::gamesInPlacesChanged, this, [this](const QList<GameId> &games) {
        // The list of the last games would read as if they were still played.
        if (games.isEmpty()) {
            showGamesOver();
            return;
        }
        // Games 3 and 5 of 10 read "Games 3 5 of 10". The total comes from the first game, so the
        // list must not be empty here and its games are taken to share one total.
        QStringList numbers;
        for (const GameId &game : games)
            numbers << QString::number(game.game);
        m_view.setStatus(
            kGame,
            QStringLiteral("Games %1 of %2").arg(numbers.join(QLatin1Char(' '))).arg(games.front().games));
    });
    connect(&tournament, &Tournament::gameConnected, this, [this, several, about](const GameId &game) {
        m_view.setStatus(kConnection, QStringLiteral("Connected"));
        // From the second try on the status says which try it is; with several games at once the
        // panel lists them all instead.
        if (!several()) {
            // A second try adds " Try 2" to the text, while a first try adds nothing.
            QString text = gameStatusText(game.game, game.games);
            if (game.attempt >= 2)
                text += QStringLiteral(" Try ") + QString::number(game.attempt);
            m_view.setStatus(kGame, text);
        }
        m_view.setStatus(kProgress, about(game, QStringLiteral("Game Starting")));
    });
    connect(&tournament, &Tournament::turnReported, this,
            [this, about](const GameId &game, const TurnReport &turn) {
                m_view.setStatus(kProgress, about(game, turnStatusText(turn)));
            });
    connect(&tournament, &Tournament::gameWindingDown, this,
            [this, about](const GameId &game, GameEnd reason) {
                // Any reason other than Ended is shown as a timeout.
                const bool ended = reason == GameEnd::Ended;
                m_view.setStatus(kConnection,
                                 ended ? QStringLiteral("Disconnecting") : QStringLiteral("Game Timed Out"));
                m_view.setStatus(kProgress, about(game, ended ? QStringLiteral("Game Over")
                                                              : QStringLiteral("Killing Bots")));
            });
    connect(&tournament, &Tournament::tryFailed, this,
            [this, about](const GameId &game, const QString &brief) {
                // An empty brief leaves the previous progress text standing.
                if (!brief.isEmpty())
                    m_view.setStatus(kProgress, about(game, brief));
            });
    connect(&tournament, &Tournament::problemLogged, this,
            [this](const GameId &, const ProblemNote &problem) {
                // A problem marked as closing is not passed to the view.
                if (!problem.closing)
                    m_view.reportProblem(problem.text);
            });
    connect(&tournament, &Tournament::standingsChanged, this,
            [this](const Standings &standings) { m_view.showStandings(standings); });
    connect(&tournament, &Tournament::statisticsChanged, this,
            [this](const Statistics &statistics) { m_view.showStatistics(statistics); });
    connect(&tournament, &Tournament::botsChanged, this,
            [this](const BotsTable &bots) { m_view.showBots(bots); });
    connect(&tournament, &Tournament::liveGameChanged, this,
            [this](const LiveGame &game) { m_view.showLiveGame(game); });
    connect(&tournament, &Tournament::liveGamesChanged, this,
            [this](const QStringList &titles, const QList<LiveGame> &games) {
                m_view.showLiveGames(titles, games);
            });
    connect(&tournament, &Tournament::progressChanged, this,
            [this](const TournamentProgress &progress) { m_view.showProgress(progress); });
    connect(&tournament, &Tournament::finished, this, [this, several](const TournamentOutcome &outcome) {
        // A stopped run, or a given-up last game, leaves games in the list that are no longer played.
        if (several())
            showGamesOver();
        m_view.setStatus(kConnection, QStringLiteral("Idle"));
        m_view.setStatus(kRound, outcome.status);
        m_view.setRunCaption(QStringLiteral("Run"));
        // This is needed even after a normal end, because lastGameStarting disabled the button.
        m_view.setRunEnabled(true);
        m_view.EnableControls(true);
    });
}

// Serves both an emptied list of places and the end of a run with several games at once. Both
// counts are read from the tournament at the moment of the call, so 7 games over in a round of 10
// read "7 of 10 Games Over".
void StatusBoard::showGamesOver()
{
    // Before the first round has begun there is nothing to count.
    if (const qint32 games = m_tournament.gamesInRound(); games > 0)
        m_view.setStatus(kGame, gamesOverStatusText(m_tournament.gamesOverInRound(), games));
}
