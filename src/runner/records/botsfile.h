#pragma once

#include "runner/tournament/botstable.h"

#include <QByteArray>

// bots.txt: a header line, then one line per bot in the table's order, CR LF after every line:
// Bot,Seats,AUS,ENG,FRA,GER,ITA,RUS,TUR,Summaries,Exits,Order Time-Outs,Median Order Seconds,
// Slowest Order Seconds,Processor Seconds Per Game,Most Memory MB
// A figure that is not known is an empty field: the powers, the time-outs and the order times
// of a bot never played behind a relay, the processor and memory figures where /proc was not read.
QByteArray botsText(const BotsTable &table);
