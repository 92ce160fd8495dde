#pragma once

#include "runner/game/gameid.h"
#include "runner/records/seatsfile.h"
#include "runner/relay/attribution.h"

#include <QList>

#include <array>

// The seats of a try as seats.txt records them, at the try's end: every seat whose bot was
// started, with what its relay learnt and what /proc shows of its process now, before the
// wind-down stops it. ids are the try's process ids, slot 0 the server's.
QList<SeatRecord> seatRecordsOf(const GameId &game, const QList<SeatState> &seats,
                                const std::array<qint64, 8> &ids, SeatTryEnd end);

// The records' lines, one after another.
QByteArray seatLines(const QList<SeatRecord> &records);
