/*
 * Rebuilds a game from its record: read() picks out the seats note and the server's messages, and
 * add() turns the messages into steps and centre reports. A step holds no position of its own,
 * only the number of reports seen by then, and gameAt() replays that many into a fresh LiveGame.
 */
#include "runner/game/gamereplay.h"

#include "daide/gamerecord.h"
#include "daide/message.h"
#include "daide/tokentext.h"

#include <QFile>

namespace {

// A record is at most 10 MB and a line; anything larger is no record of Rokal's.
constexpr qint64 kMostRecordBytes = 11 * 1024 * 1024;

} // namespace

std::optional<GameReplay> GameReplay::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // Checked before readAll(), so an oversized file is not loaded into memory.
    if (file.size() > kMostRecordBytes) {
        *error = QStringLiteral("the file is larger than any game record");
        return std::nullopt;
    }
    GameReplay replay;
    bool anyLine = false;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const std::optional<RecordLine> record = parseRecordLine(line);
        if (!record)
            continue;
        // Any line that parses counts, even if its message cannot be decoded afterwards; lines
        // that do not parse are skipped.
        anyLine = true;
        if (record->direction == '#') {
            if (const std::optional<QStringList> seats = readSeatsNote(record->text))
                replay.m_seats = *seats;
        } else if (record->direction == '<') {
            if (const std::optional<QByteArray> message = messageFromText(record->text))
                replay.add(*message);
        }
    }
    if (!anyLine) {
        *error = QStringLiteral("the file holds no line of a game record");
        return std::nullopt;
    }
    return replay;
}

void GameReplay::add(const QByteArray &message)
{
    // Whatever follows the summary belongs to no game, as for the records.
    if (m_summary)
        return;
    switch (classifyServerMessage(message)) {
    case ServerMessage::TurnReport:
        if (const std::optional<TurnReport> turn = readTurnReport(message)) {
            m_year = turn->year;
            m_steps.append({turn->seasonName + QString::number(turn->year), m_reports.size()});
        }
        break;
    case ServerMessage::CentreReport:
        m_reports.append({m_year, readCentres(message)});
        // The report belongs to the step already open. One before the first turn raises "Start" to
        // 1, "Spring 1901" then opens with 1, and the next report raises that to 2. The list
        // begins with "Start", so last() has an entry.
        m_steps.last().reports = m_reports.size();
        break;
    case ServerMessage::Summary:
        // A summary that does not name its turn is passed over, and the messages after it still
        // count.
        if (summaryNamesItsTurn(message) && !m_summary) {
            m_summary = readSummary(message);
            m_steps.append({QStringLiteral("Summary"), m_reports.size()});
        }
        break;
    default:
        break;
    }
}

QStringList GameReplay::steps() const
{
    QStringList names;
    for (const Step &step : m_steps)
        names.append(step.name);
    return names;
}

LiveGame GameReplay::gameAt(int step) const
{
    LiveGame game;
    game.start(m_seats);
    // A step out of range gives the line-up alone.
    if (step < 0 || step >= m_steps.size())
        return game;
    for (qsizetype k = 0; k < m_steps.at(step).reports; ++k)
        game.addCentres(m_reports.at(k).year, m_reports.at(k).centres);
    // Once m_summary is set, add() takes nothing more, so the last step is then the summary's.
    if (m_summary && step == m_steps.size() - 1)
        game.addSummary(*m_summary);
    return game;
}
