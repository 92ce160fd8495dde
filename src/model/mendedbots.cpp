/*
 * Finds where the current settings give a resumed tournament's bots another command line or
 * directory, and writes these into the resumed set-up. mendBots takes its list from botChanges and
 * turns each entry into a sentence.
 */
#include "model/mendedbots.h"

#include "model/setup.h"

QString BotChange::fieldName() const
{
    return field == Field::CommandLine ? QStringLiteral("command line") : QStringLiteral("directory");
}

QString BotChange::sentence() const
{
    // All four texts go in at one pass, so a "%1" within a command line stays as it is.
    return QStringLiteral("bot \"%1\": %2 \"%3\" is now \"%4\"").arg(bot, fieldName(), before, after);
}

QList<BotChange> botChanges(const Setup &resumed, const Setup &current)
{
    QList<BotChange> changes;
    for (const auto &bot : resumed.objBots)
        for (const auto &mended : current.objBots) {
            if (mended->Name() != bot->Name())
                continue;
            if (mended->Comm() != bot->Comm())
                changes << BotChange{bot->Name(), BotChange::Field::CommandLine, bot->Comm(), mended->Comm()};
            if (mended->Dir() != bot->Dir())
                changes << BotChange{bot->Name(), BotChange::Field::Directory, bot->Dir(), mended->Dir()};
            // Only the first current bot of the name counts.
            break;
        }
    return changes;
}

QStringList mendBots(Setup &resumed, const Setup &current)
{
    const QList<BotChange> changes = botChanges(resumed, current);
    QStringList sentences;
    for (const BotChange &change : changes) {
        const bool commandLine = change.field == BotChange::Field::CommandLine;
        for (const auto &bot : resumed.objBots) {
            // Besides the name, the old value must match, so resumed bots of one name but
            // different command lines each keep to their own change.
            if (bot->Name() != change.bot || (commandLine ? bot->Comm() : bot->Dir()) != change.before)
                continue;
            if (commandLine)
                bot->setComm(change.after);
            else
                bot->setDir(change.after);
        }
        sentences << change.sentence();
    }
    return sentences;
}
