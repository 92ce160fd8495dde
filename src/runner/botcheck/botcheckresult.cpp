/*
 * Puts the result of a bot check into words for the operator and into cells for a table. The
 * functions only read the result, and the verdict decides which of its fields are used. A bot that
 * was not checked is kept apart from one that failed.
 */
#include "runner/botcheck/botcheckresult.h"

bool failed(const BotCheckResult &result)
{
    return result.verdict != BotCheckVerdict::Passed && result.verdict != BotCheckVerdict::NotChecked;
}

QString describe(const BotCheckResult &result)
{
    QString line = QStringLiteral("bot \"%1\": ").arg(result.bot);
    // The name is read only when one is present; a result without it falls through to the reason.
    if (result.verdict == BotCheckVerdict::Passed && result.sent)
        return line +
               QStringLiteral("said \"%1\" \"%2\" after %3 s")
                   .arg(QString::fromLatin1(result.sent->name), QString::fromLatin1(result.sent->version))
                   .arg(result.secondsToName, 0, 'f', 1);
    line += result.reason;
    if (!result.firstLines.isEmpty()) {
        QStringList quoted;
        // Quotes and bars keep the lines apart once joined: "a" | "b".
        for (const QString &text : result.firstLines)
            quoted << QLatin1Char('"') + text + QLatin1Char('"');
        line +=
            (result.verdict == BotCheckVerdict::ServerFailed ? QStringLiteral("; the server's output began: ")
                                                             : QStringLiteral("; its output began: ")) +
            quoted.join(QStringLiteral(" | "));
    }
    return line;
}

QStringList botCheckHeader()
{
    return {QStringLiteral("Bot"), QStringLiteral("Started"), QStringLiteral("Connected"),
            QStringLiteral("Name and Version"), QStringLiteral("Seconds to Name")};
}

QStringList botCheckCells(const BotCheckResult &result)
{
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("yes") : QStringLiteral("no"); };
    // NotChecked is also the verdict a result starts with, so a bot still waiting for its check
    // gets this row too.
    if (result.verdict == BotCheckVerdict::NotChecked)
        return {result.bot, QStringLiteral("not checked"), QString(), QString(), QString()};
    // The cells follow the order of botCheckHeader(). The seconds start at -1, which marks that no
    // name came and leaves the cell empty.
    return {result.bot, yesNo(result.started), yesNo(result.connected),
            result.sent ? QString::fromLatin1(result.sent->name + ' ' + result.sent->version) : QString(),
            result.secondsToName >= 0 ? QString::number(result.secondsToName, 'f', 1) : QString()};
}
