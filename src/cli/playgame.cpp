/*
 * Plays one planned game with a Tournament held to that game, then turns its folder into a
 * fragment. The constructor picks the port and connects the tournament's signals, and start queues
 * play, which runs the tournament unless the fragment is there already. The tournament's end comes
 * back through a second queued call to onFinished, which makes the fragment. Each way out goes
 * through finish, where m_finished lets the first ending win, the working folder is removed and
 * the exit status is emitted.
 */
#include "cli/playgame.h"

#include "runner/cluster/fragmentini.h"
#include "runner/cluster/fragmentwriter.h"
#include "runner/records/tournamentini.h"
#include "runner/tournament/tournament.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

namespace {

// A port that no program listens on at this node's address for the game a moment ago: several
// jobs on one node each get their own.
std::optional<quint16> freePort(const QString &host)
{
    // Port 0 lets the system choose an unused port. The server stops listening when it goes out of
    // scope, which leaves the number for the game to use.
    QTcpServer server;
    if (!server.listen(QHostAddress(host), 0))
        return std::nullopt;
    return server.serverPort();
}

void print(std::FILE *stream, const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    // Output sent to a file is held in a buffer, so without the flush a job's log would lag behind
    // the game.
    std::fflush(stream);
}

} // namespace

PlayGame::PlayGame(Setup &setup, const GeneralSetup &general, const PlannedGame &game,
                   const QString &fragments, QObject *parent)
    : QObject(parent), m_setup(setup), m_general(general), m_game(game), m_fragments(fragments),
      m_socket(new QTcpSocket(this))
{
    // The changes go into a copy: m_general keeps the plan's own port and number of games at once,
    // which onFinished puts into the fragment.
    GeneralSetup playing = general;
    playing.iGamesAtOnce = 1;
    const std::optional<quint16> port = freePort(general.sIP);
    // A missing port is only noted here and reported by play, because nothing can be connected to
    // finished while the constructor still runs.
    m_portFound = port.has_value();
    if (port)
        playing.sPort = QString::number(*port);
    m_setUp = tournamentSetupOf(playing, setup);
    m_tournament = std::make_unique<Tournament>(setup, *m_socket);
    m_tournament->playOnly(game.round, game.game);
    connect(m_tournament.get(), &Tournament::refused, this, [this](const TournamentRefusal &refusal) {
        finish(kCannotStart, QStringLiteral("game %1 could not start: %2: %3")
                                 .arg(m_game.text(), refusal.status, refusal.reason));
    });
    // The job's output follows the game: its log lines and its problems as they are written.
    connect(m_tournament.get(), &Tournament::gameLogged, this, [](const GameId &id, const QString &line) {
        if (id.isGame())
            print(stdout, line);
    });
    connect(m_tournament.get(), &Tournament::problemLogged, this,
            [](const GameId &id, const ProblemNote &note) {
                if (id.isGame())
                    print(stdout, note.line);
            });
    // The try is noted as the game winds down, for onFinished to write as the number of tries. A
    // game given up takes that number from the outcome instead.
    connect(m_tournament.get(), &Tournament::gameWindingDown, this, [this](const GameId &game, GameEnd end) {
        if (end == GameEnd::Ended)
            m_summaryTry = game.attempt;
    });
    // The tournament tells its end from inside it; the fragment is made once that is done.
    connect(m_tournament.get(), &Tournament::finished, this, [this](const TournamentOutcome &outcome) {
        // The outcome is captured by value, since the queued call runs after the signal's argument
        // may be gone.
        QMetaObject::invokeMethod(
            this, [this, outcome] { onFinished(outcome); }, Qt::QueuedConnection);
    });
}

PlayGame::~PlayGame() = default;

void PlayGame::setSeed(quint32 seed)
{
    m_tournament->setSeed(seed);
}

void PlayGame::start()
{
    // Queued, so finished cannot be emitted before start has returned, even when play ends at
    // once.
    QMetaObject::invokeMethod(this, &PlayGame::play, Qt::QueuedConnection);
}

void PlayGame::play()
{
    // An abandon between start and this queued call has already reported the end, so the game must
    // not begin.
    if (m_finished)
        return;
    const QString done = QDir(m_fragments).filePath(m_game.fragmentName());
    // A job run again after it had finished (a requeue) keeps what it played.
    QString error;
    // The exit status repeats the earlier ending, 0 for a summary and 1 for a game given up. If no
    // fragment can be read, the game is played.
    if (const std::optional<FragmentIni> played = FragmentIni::read(done, &error)) {
        finish(played->ending == FragmentIni::Ending::Summary ? kSummary : kGivenUp,
               QStringLiteral("game %1 has been played already: %2").arg(m_game.text(), done));
        return;
    }
    // The host name and process id keep jobs that share the fragments folder out of each other's
    // working folders.
    m_working = QDir(m_fragments)
                    .filePath(QStringLiteral(".%1.%2.%3")
                                  .arg(m_game.fragmentName(), QSysInfo::machineHostName())
                                  .arg(QCoreApplication::applicationPid()));
    if (!QDir().mkpath(m_working)) {
        finish(kCannotStart, QStringLiteral("cannot create the folder %1").arg(m_working));
        return;
    }
    if (!m_portFound) {
        finish(kCannotStart,
               QStringLiteral("no port can be had at the plan's address %1 on this node").arg(m_general.sIP));
        return;
    }
    m_started = QDateTime::currentDateTimeUtc();
    m_tournament->setProgramDirectory(m_working);
    m_tournament->Run(m_setUp);
}

void PlayGame::abandon()
{
    // The tournament stops first, because finish deletes the folder the game is played in.
    m_tournament->abandon();
    finish(kInterrupted, QStringLiteral("interrupted: every process is stopped and no fragment is made"));
}

void PlayGame::onFinished(const TournamentOutcome &outcome)
{
    // Two endings make a fragment, Completed and GaveUpGames; any other is reported as a game that
    // could not start.
    const bool summary = outcome.ending == TournamentOutcome::Ending::Completed;
    if (!summary && outcome.ending != TournamentOutcome::Ending::GaveUpGames) {
        finish(kCannotStart,
               QStringLiteral("game %1 could not start: %2").arg(m_game.text(), outcome.statusWithReason()));
        return;
    }
    FragmentIni ini;
    ini.round = m_game.round;
    ini.game = m_game.game;
    // givenUp must hold an entry when the ending is GaveUpGames. With one game played, the first
    // entry is that game.
    ini.tries = summary ? m_summaryTry : outcome.givenUp.constFirst().attempt;
    ini.ending = summary ? FragmentIni::Ending::Summary : FragmentIni::Ending::GaveUp;
    ini.host = QSysInfo::machineHostName();
    ini.started = m_started;
    ini.ended = QDateTime::currentDateTimeUtc();
    QString error;
    std::optional<TournamentIni> setUp = TournamentIni::read(m_tournament->outputFolder(), &error);
    if (setUp) {
        // The folder's set-up carries this job's port and single game at once; the plan's general
        // part replaces it before the fragment is made.
        setUp->general = m_general;
        if (!makeFragment(m_tournament->outputFolder(), ini, *setUp, m_fragments, &error))
            setUp.reset();
    }
    if (!setUp) {
        finish(kCannotStart,
               QStringLiteral("game %1 was played but no fragment was made: %2").arg(m_game.text(), error));
        return;
    }
    const QString fragment = QDir(m_fragments).filePath(m_game.fragmentName());
    finish(summary ? kSummary : kGivenUp,
           summary ? QStringLiteral("game %1 ended with its summary: %2").arg(m_game.text(), fragment)
                   : QStringLiteral("game %1 was given up after %2 tries: %3")
                         .arg(m_game.text())
                         .arg(ini.tries)
                         .arg(fragment));
}

void PlayGame::finish(int exitStatus, const QString &message)
{
    // A second ending, such as one already queued when abandon ran, prints and emits nothing.
    if (m_finished)
        return;
    m_finished = true;
    // A game not made into a fragment leaves nothing that could pass for one.
    if (!m_working.isEmpty())
        QDir(m_working).removeRecursively();
    print(exitStatus == kSummary ? stdout : stderr, QStringLiteral("rokal-cli: ") + message);
    Q_EMIT finished(exitStatus);
}
