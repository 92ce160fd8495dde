/*
 * Turns a bots table into the text of a comma-separated file. Each row is gathered as a list of
 * fields and joined with commas, and the order of the appends has to match the order of the names
 * in the header line, since nothing else ties a value to its column.
 */
#include "runner/records/botsfile.h"

#include "runner/records/standingsfile.h"

#include <QList>

namespace {

// Three decimals keep every millisecond: 1250 gives "1.250". A measured 0 gives "0.000", which
// stays distinct from the empty field of a missing value.
QByteArray seconds(const std::optional<qint64> &ms)
{
    return ms ? QByteArray::number(static_cast<double>(*ms) / 1000.0, 'f', 3) : QByteArray();
}

} // namespace

QByteArray botsText(const BotsTable &table)
{
    QByteArray text = "Bot,Seats,AUS,ENG,FRA,GER,ITA,RUS,TUR,Summaries,Exits,Order Time-Outs,Median Order "
                      "Seconds,Slowest Order Seconds,Processor Seconds Per Game,Most Memory MB\r\n";
    for (const BotRow &row : table.rows) {
        QList<QByteArray> fields = {csvField(row.bot.toUtf8()), QByteArray::number(row.seats)};
        // A bot without a relay still gets its empty fields here, so that the later columns keep
        // their place.
        for (const int games : row.powers)
            fields.append(row.relayed() ? QByteArray::number(games) : QByteArray());
        fields.append(QByteArray::number(row.summaries));
        fields.append(QByteArray::number(row.exits));
        fields.append(row.relayed() ? QByteArray::number(row.orderTimeOuts) : QByteArray());
        fields.append(seconds(row.medianOrderMs));
        fields.append(seconds(row.slowestOrderMs));
        fields.append(row.processorSecondsPerGame ? QByteArray::number(*row.processorSecondsPerGame, 'f', 3)
                                                  : QByteArray());
        fields.append(row.mostMemoryKb
                          ? QByteArray::number(static_cast<double>(*row.mostMemoryKb) / 1024.0, 'f', 1)
                          : QByteArray());
        text += fields.join(',') + "\r\n";
    }
    return text;
}
