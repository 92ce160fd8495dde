#pragma once

#include "daide/reports.h"

#include <QByteArray>
#include <QString>

// The lines the reports turn into, without the line ending (the writer adds CR LF), and the status texts
// they show. Record files are plain comma-separated bytes with no header, quotes or blanks.

// centers.txt: round,game,attempt,year,owner,province, e.g. "1,2,1,1901,3,12", one line for each
// centre of a report in its order. Unlike the other records these lines come with their CR LF, as one
// block, so that a report's centres go to the file in one write.
QByteArray centreRecordLines(int round, int game, int attempt, const QString &year,
                             const QList<CentreOwnership> &centres);

// "Game  2 of  5": each number is written with a blank where a minus sign would go.
QString gameStatusText(int game, int games);

// "Spring  1901": the season name ends with a blank and one more separates it from the year.
QString turnStatusText(const TurnReport &report);

// " - Spring 1901": the log line's text after its date and time.
QString turnLogText(const TurnReport &report);
