#include "model/mendedbots.h"

#include "model/setup.h"

namespace {

QString change(const QString &bot, const char *what, const QString &before, const QString &after)
{
    return QStringLiteral("bot \"%1\": %2 \"%3\" is now \"%4\"").arg(bot, QLatin1String(what), before, after);
}

} // namespace

QStringList mendBots(Setup &resumed, const Setup &current)
{
    QStringList changes;
    for (const auto &bot : resumed.objBots)
        for (const auto &mended : current.objBots) {
            if (mended->Name() != bot->Name())
                continue;
            if (mended->Comm() != bot->Comm()) {
                changes << change(bot->Name(), "command line", bot->Comm(), mended->Comm());
                bot->setComm(mended->Comm());
            }
            if (mended->Dir() != bot->Dir()) {
                changes << change(bot->Name(), "directory", bot->Dir(), mended->Dir());
                bot->setDir(mended->Dir());
            }
            break;
        }
    return changes;
}
