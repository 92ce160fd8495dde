// The plan file reader on any text: it refuses with a message or reads a plan within every
// bound, which written out and read again is the same plan; applying it to a set-up never
// fails on anything but a bot's name.
//
// Input: the file's text as UTF-8.
#include "model/plan.h"
#include "model/plansetup.h"
#include "model/setup.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

Setup setupWithBots()
{
    Setup setup;
    qint16 ordinal = 0;
    for (const char *name : {"Alpha", "Bravo", "A, b"}) {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QString::number(++ordinal));
        bot->setOrdinal(ordinal);
        bot->setName(QLatin1String(name));
        setup.objBots.Add(bot, bot->ID());
    }
    return setup;
}

bool withinBounds(const Plan &plan)
{
    if (plan.rounds < 1 || plan.rounds > Plan::kMostRounds || plan.roundPlans.size() != size_t(plan.rounds))
        return false;
    for (const PlanRound &round : plan.roundPlans) {
        if (round.games < 1 || round.games > Plan::kMostGames)
            return false;
        for (const PlanLimits &limits : round.limits)
            if (limits.least < 0 || limits.least > limits.most || limits.most > Plan::kMostCopies ||
                limits.bot.isEmpty())
                return false;
    }
    return !plan.port || *plan.port > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<Plan> plan = readPlan(text, &error);
    if (!plan) {
        if (!error.startsWith(QLatin1String("line ")))
            std::abort();
        return 0;
    }
    if (!withinBounds(*plan))
        std::abort();
    const QString written = planText(*plan);
    const std::optional<Plan> again = readPlan(written, &error);
    if (!again || planText(*again) != written)
        std::abort();
    Setup setup = setupWithBots();
    if (!applyPlan(*plan, setup, &error) && !error.contains(QLatin1String("bot")))
        std::abort();
    return 0;
}
