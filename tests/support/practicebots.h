#pragma once

// Settings for whole tournaments of configured practice bots, relayed or on the server's port.
#include "support/clifixture.h"
#include "support/practicetools.h"

#include <QList>
#include <QSettings>
#include <QString>

// A configured bot: its name, the practice bot's options beyond the connection and name, and
// how many seats of each game a plan gives it.
struct BotLine
{
    QString name;
    QString options;
    int seats = 1;
};

// The practice bot on the relay's port when relayed, on the server's own port otherwise.
inline QString practiceBotCommand(const CliFixture &fixture, const BotLine &bot, bool relayed)
{
    const QString where = relayed ? QStringLiteral("--host {host} --port {port}")
                                  : QStringLiteral("--port %1").arg(fixture.port());
    return quotedPath(practiceBotPath()) +
           QStringLiteral(" %1 --name %2 --version 1 %3").arg(where, bot.name, bot.options);
}

// Quick two-year games, one try each, with a 2 s Turn Time Out.
inline void writePracticeBotSettings(CliFixture &fixture, const QString &serverOptions,
                                     const QList<BotLine> &bots, bool relayed)
{
    fixture.writeSettings(
        fixture.serverCommand(QStringLiteral("--years 2 --pace 0 --listen-delay 0 ") + serverOptions), {});
    QSettings ini(fixture.settingsPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("timeouts/lTurnTO"), QStringLiteral("2"));
    ini.setValue(QStringLiteral("games/iMaxTries"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("config/iNumBots"), QString::number(bots.size()));
    for (qsizetype i = 0; i < bots.size(); ++i) {
        const QString section = QStringLiteral("bot%1/").arg(i + 1);
        ini.setValue(section + QStringLiteral("sBotName"), bots.at(i).name);
        ini.setValue(section + QStringLiteral("sBotComm"), practiceBotCommand(fixture, bots.at(i), relayed));
    }
}
