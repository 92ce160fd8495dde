#pragma once

#include <QByteArray>

#include <optional>

// ORD ( turn ) ( order ) ( result ), the result of one order as a server announces it after a
// turn, e.g. ORD ( SPR 1901 ) ( ( FRA AMY PAR ) MTO BUR ) ( SUC ), or ( BNC RET ) for an order
// that bounced and whose unit was dislodged.
//
// Each part is the DAIDE text of its group's tokens, without the group's own brackets.
struct OrderResult
{
    QByteArray turn;   // "SPR 1901"
    QByteArray power;  // the power that gave the order, "FRA"; empty when the order names none
    QByteArray order;  // "( FRA AMY PAR ) MTO BUR"
    QByteArray result; // "SUC", "BNC RET"
};

// The parts of a whole ORD message, header included; empty for any other message, and for an
// ORD whose three groups are not all there with their brackets in balance.
std::optional<OrderResult> readOrderResult(const QByteArray &message);

// moves.txt: round,game,attempt,turn,power,order,result, e.g.
// "1,1,1,SPR 1901,FRA,( FRA AMY PAR ) MTO BUR,SUC". DAIDE text holds no comma outside a
// string, and a string in an order is written with its comma and control bytes as "?", so
// that a line stays one record of seven fields.
QByteArray moveRecordLine(int round, int game, int attempt, const OrderResult &result);
