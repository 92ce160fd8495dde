#pragma once

#include <QCommandLineParser>
#include <QString>

#include <optional>

// The two options every tournament benchmark takes: the games to play and the server's
// delay before its first turn.
inline void addPlanOptions(QCommandLineParser &parser, int defaultGames, int defaultStartDelayMs)
{
    parser.addOption({QStringLiteral("games"),
                      QStringLiteral("Games to play (default %1).").arg(defaultGames), QStringLiteral("N"),
                      QString::number(defaultGames)});
    parser.addOption(
        {QStringLiteral("start-delay"),
         QStringLiteral("The server's delay from the last join to the first turn, in ms (default %1).")
             .arg(defaultStartDelayMs),
         QStringLiteral("MS"), QString::number(defaultStartDelayMs)});
}

// An option's whole number, when it is one and at least `least`.
inline std::optional<int> wholeOption(const QCommandLineParser &parser, const QString &name, int least)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < least)
        return std::nullopt;
    return value;
}
