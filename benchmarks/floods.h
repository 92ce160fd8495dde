#pragma once

#include <QByteArray>

// The message streams the observer benchmark sends: one report over and over, then a summary,
// so the game ends as soon as the last report has been handled.

// The server's first message to a client: the representation of the standard map.
QByteArray representation();

// A first turn as a server reports it: NOW (SPR 1901) with the 22 armies of the start.
QByteArray turnReport();

// Every one of the 34 supply centres owned, spread over the seven powers.
QByteArray centreReport();

// The report repeated until it fills at least `bytes`, followed by a summary of seven powers.
QByteArray flood(const QByteArray &report, qsizetype bytes);
