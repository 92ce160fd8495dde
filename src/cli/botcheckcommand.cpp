/*
 * Checks the configured bots outside a tournament and reports on the terminal. checkBots turns the
 * set-up into check plans, hands them to BotChecks under a local event loop, and reads the results
 * once that loop has ended. The results then go out twice: all of them as an aligned table, and
 * after it a description of each failed one.
 */
#include "cli/botcheckcommand.h"

#include "model/setup.h"
#include "model/setupsection.h"
#include "runner/botcheck/botchecks.h"
#include "runner/botcheck/checklist.h"

#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The rows with every column as wide as its widest cell.
QString table(const QList<QStringList> &rows)
{
    // The first row sets the number of columns, so rows must not be empty and no row may have more
    // cells than the first. Cells of 3, 7 and 5 characters make a column 9 wide, since two spaces
    // are added to the widest.
    QList<qsizetype> widths(rows.first().size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row.at(column).size());
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype column = 0; column < row.size(); ++column)
            line += row.at(column).leftJustified(widths[column] + 2);
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

} // namespace

int checkBots(const Setup &setup, const GeneralSetup &general)
{
    QList<Bots::Entry> bots;
    for (const auto &bot : setup.objBots)
        bots << bot;
    // Without an address the checks' servers are reached on this machine.
    const QString host =
        general.sIP.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : general.sIP.trimmed();
    BotChecks checks(checkPlans(setup, bots, GamePlace{host, general.sPort}));
    // exec() blocks here while the checks' events are still handled; finished ends it.
    QEventLoop loop;
    QObject::connect(&checks, &BotChecks::finished, &loop, &QEventLoop::quit);
    checks.start();
    loop.exec();

    QList<QStringList> rows{botCheckHeader()};
    for (const BotCheckResult &result : checks.results())
        rows << botCheckCells(result);
    print(stdout, table(rows));
    for (const BotCheckResult &result : checks.results())
        if (failed(result))
            print(stdout, describe(result) + QLatin1Char('\n'));
    return checks.allPassed() ? 0 : 1;
}
