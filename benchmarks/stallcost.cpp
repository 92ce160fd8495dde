/*
 * Plays one game that stalls after its first turn and takes the processor time spent between two
 * readings, the first a second after that turn and the second after the given seconds.
 */
#include "stallcost.h"

#include "figures.h"

#include "runner/tournament/tournament.h"

#include <QTimer>

namespace {

// After the first turn Rokal writes its lines and the bots send their orders; the stall is
// measured once that has settled.
constexpr int settleMs = 1000;
// Past the measurement, so nothing but the stall is measured.
constexpr int spareSeconds = 60;

// The initialisers read the counters, so declaring a Reading is what takes the measurement.
struct Reading
{
    qint64 processorNs = ownProcessorNs();
    qint64 guardNs = guardProcessorNs();
    qint64 mainThreadNs = mainThreadProcessorNs();
};

} // namespace

std::optional<StallFigures> measureStall(const PracticeTools &tools, int seconds, QString *error)
{
    TournamentPlan plan;
    plan.tools = tools;
    plan.games = 1;
    plan.serverOptions = QStringLiteral("--stall-after 1");
    // For a stall of 30 seconds this is 90, so the time-out cannot end the game during the
    // measurement.
    plan.turnTimeout = seconds + spareSeconds;
    plan.allowanceMs = (seconds + spareSeconds) * 1000LL;
    plan.endOfGameTimeout = 0;
    std::optional<StallFigures> figures;
    bool started = false;
    plan.beforeRun = [&](Tournament &tournament) {
        QObject::connect(&tournament, &Tournament::turnReported, &tournament, [&, seconds] {
            // Only the first turn reported starts the timers.
            if (std::exchange(started, true))
                return;
            QTimer::singleShot(settleMs, &tournament, [&, seconds] {
                const Reading from;
                // from is captured by value, because the lambda that holds it has returned when
                // this timer fires.
                QTimer::singleShot(seconds * 1000, &tournament, [&, from] {
                    const Reading to;
                    figures = StallFigures{to.processorNs - from.processorNs, to.guardNs - from.guardNs,
                                           to.mainThreadNs - from.mainThreadNs};
                    tournament.abandon();
                });
            });
        });
    };
    if (!playTournament(plan, error))
        return std::nullopt;
    // The run can succeed without a measurement, so this case needs its own reason.
    if (!figures)
        *error = QStringLiteral("the stalling game never reached its first turn");
    return figures;
}
