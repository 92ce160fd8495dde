#pragma once

#include "daide/reports.h"
#include "model/setup.h"
#include "runner/game/daiderecord.h"
#include "runner/game/gamefaults.h"
#include "runner/game/gameid.h"
#include "runner/game/gamelog.h"
#include "runner/game/gameprocesses.h"
#include "runner/game/gamerecords.h"
#include "runner/game/seatrecords.h"
#include "runner/game/watchdog.h"
#include "runner/game/winddown.h"
#include "runner/process/gameplace.h"
#include "runner/relay/seatrelays.h"
#include "runner/tournament/lineup.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class Observer;
class TournamentFiles;

// How a game try ended. Failed: it could no longer succeed (its server exited, the observer's
// connection was closed, a bot left before the game began) and ended at once, as a time-out does.
enum class GameEnd
{
    Ended,
    TimedOut,
    Failed,
    LaunchFailed,
    // The game's port was held by another program: a failed try, tried again.
    PortInUse,
    Abandoned
};

// One try of one game, from the server's start to the last of its processes stopped. It owns
// the game's eight processes (slot 0 the server, 1 to 7 the bots in line-up order), follows
// the observer's connection for this try, writes the game's log lines and records, and keeps
// the watchdog. The launch runs in this order: the server is started, the observer connects
// and answers the server's representation, and only then is the line-up drawn and are the
// bots started, because real bots try to connect once and the first turns must be seen.
//
// Every way a try ends goes through stop(), which winds the processes down and then emits
// finished() once. The tournament decides what comes next.
class Game : public QObject
{
    Q_OBJECT
public:
    enum class Phase
    {
        Idle,
        Launching,
        WaitingForObserver,
        Seating,
        Playing,
        WindingDown,
        Over
    };

    Game(const GameId &number, Setup &setup, TournamentFiles &files, Observer &observer,
         QObject *parent = nullptr);
    ~Game() override;

    // Replaces the starting of the processes and the connection, for tests of the stepping.
    void setLaunchSeam(std::function<void()> launch) { m_launchSeam = std::move(launch); }
    // Where the line-up's draws come from: values u with 0 <= u < 1.
    void setRandom(std::function<float()> uniform) { m_uniform = std::move(uniform); }
    // Seats these bots instead of drawing a line-up, as an earlier try of the game had them.
    void setLineUp(const LineUp &lineUp) { m_givenLineUp = lineUp; }
    // The line-up the try seated; empty before its bots are seated.
    const std::optional<LineUp> &lineUp() const { return m_lineUp; }
    void setLogCentres(bool logCentres) { bLogCenters = logCentres; }
    void setLogMoves(bool logMoves) { bLogMoves = logMoves; }
    // Where the server listens, filled into "{port}" and "{host}" of the command lines and
    // directories.
    void setPlace(const GamePlace &place) { m_place = place; }
    // The bot that takes the places nobody else may (the first of the configured order).
    void setFirstBot(const QString &id) { m_firstBotId = id; }
    // One of several games at once: the port is checked before the server starts, the records
    // are written as one block when the game ends, and its log lines in log.txt carry its tag.
    void setOneOfSeveral(bool several);
    // With several games at once: where the try's records go when it ends, instead of the files.
    void setRecordsKeeper(std::function<void(const GameBlock &)> keeper)
    {
        m_records.setKeeper(std::move(keeper));
    }
    // Each process's output goes into a file of its own in this folder; empty keeps Rokal's.
    void setOutputFolder(const QString &folder);
    // The tournament folder's games/, where the game's own log and its record of messages go;
    // empty writes neither.
    void setGamesFolder(const QString &folder)
    {
        m_log.setFolder(folder);
        m_recordFolder = folder;
    }

    void start();
    // Ends the try; a second call does nothing, except that Abandoned cuts a wind-down short.
    void stop(GameEnd reason);

    Phase phase() const { return m_phase; }
    const GameId &number() const { return m_number; }
    // Inside its own wait for pending events: it must not be deleted yet, even when over.
    bool insideEvents() const { return m_insideEvents > 0; }
    QString year() const { return sYear; }
    const Watchdog &watchdog() const { return tim; }
    // Why the launch failed or the port was taken; empty otherwise.
    const QString &launchError() const { return m_launchError; }
    const std::array<qint64, 8> &processIds() const { return m_processes.ids(); }
    const SeatRelays &relays() const { return m_relays; }

    // The reports of the server, as the observer hands them on.
    void HandleNOW(const QByteArray &message);
    void HandleSCO(const QByteArray &message);
    void HandleORD(const QByteArray &message);
    void HandleSMR(const QByteArray &message);
    void onSummary(const QByteArray &message);

Q_SIGNALS:
    // The server has been started (the launch goes on).
    void serverStarted();
    // The observer is in: it has answered the server's representation.
    void observerIn();
    // A turn of the game began.
    void turnReported(const TurnReport &turn);
    // A line of the game's log, as the game's own file has it (its date and text, no tag).
    void logged(const QString &line);
    // The game ends and its processes wind down: after its summary (Ended), or on a time-out or
    // a failure, when its bots are killed.
    void windingDown(GameEnd reason);
    // Every process has been started and the watchdog armed for the first report.
    void launched();
    // The line-up is drawn: the names of the bots in seat order, before they are started.
    void seated(const QStringList &bots);
    // An ownership report of the game, in the year of the latest turn (1900 before the first).
    void centresReported(int year, const QList<CentreOwnership> &centres);
    // The game's summary, as its lines went into results.txt, each power with its configured
    // bot where a relay saw which.
    void summarised(const GameSummary &summary);
    // The try's seats, as they went into seats.txt at its end.
    void seatsRecorded(const QList<SeatRecord> &seats);
    // The summary has come and the wind-down begins.
    void ending();
    void finished(GameEnd reason);
    // Something went wrong in this try: the line as problems.txt has it, without its date,
    // a word or two for the status bar, and the whole line as written.
    void problemReported(const QString &text, const QString &brief, const QString &line);

private:
    void onRepresentation();
    void seatBots();
    void finishLaunch();
    // name: "server", or the configured bot's name; place fills the placeholders.
    bool startSlot(int slot, const QString &commandLine, const QString &directory, const QString &name,
                   const GamePlace &place);
    bool startBot(int seat, const Bots::Entry &bot);
    void problem(const QString &what, const QString &brief);
    // The try's seats as they stand, for seats.txt.
    QList<SeatRecord> seatRecords(SeatTryEnd end) const;
    void failLaunch(const QString &reason);
    void RestartTurnTimer();
    void onExpired();
    void EndGame();
    void timeOut(GameEnd reason);
    void windDown(GameEnd reason);
    void onWoundDown();
    void stopAtOnce();
    void finish(GameEnd reason);
    bool reportsCount() const;
    bool launchInProgress() const;
    void logStart();
    void openRecord();
    // Lets pending events run; false when the game left the phase meanwhile.
    bool processPendingEvents(Phase expected);

    void log(const QString &text);

    const GameId m_number;
    Setup &m_setup;
    TournamentFiles &m_files;
    GameLog m_log;
    QString m_firstBotId;
    int m_insideEvents = 0;
    Observer &m_observer;
    std::function<void()> m_launchSeam;
    std::function<float()> m_uniform;
    std::optional<LineUp> m_givenLineUp;
    std::optional<LineUp> m_lineUp;
    Phase m_phase = Phase::Idle;
    GameEnd m_ending = GameEnd::Ended;
    GamePlace m_place;
    GameRecords m_records;
    QString m_recordFolder;
    DaideRecord m_record;
    bool m_oneOfSeveral = false;
    Watchdog tim;
    WindDown m_windDown;
    bool bLogCenters = false;
    bool bLogMoves = false;
    bool m_startLogged = false;
    // A turn or centre report has come: the game has begun.
    bool m_gameBegun = false;
    QString m_lastTurn;
    GameProcesses m_processes;
    SeatRelays m_relays;
    GameFaults m_faults{m_processes, m_relays};
    QByteArray m_summaryDuringLaunch;
    QString m_launchError;
    QString sYear;
};
