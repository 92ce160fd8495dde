/*
 * Splits an ORD message into its three bracketed groups and turns them into text for a line of
 * comma-separated fields. readOrderResult checks the header and command, has groupsOf find the
 * groups by counting brackets, and converts the tokens of each; moveRecordLine joins the texts. A
 * message that fails a check gives no result at all, not a partial one.
 */
#include "daide/orderresults.h"

#include "daide/tokens.h"
#include "daide/tokentext.h"

#include <QByteArrayView>
#include <QList>

namespace {

constexpr int kGroups = 3;

struct Span
{
    qsizetype first = 0; // offset of the first token inside the group
    qsizetype end = 0;   // offset of the group's closing bracket
};

// The caller must make sure that p + 1 is still inside the body.
bool isBracket(QByteArrayView body, qsizetype p, quint8 which)
{
    return static_cast<quint8>(body[p]) == daide::Bracket && static_cast<quint8>(body[p + 1]) == which;
}

// The top-level groups of a body from the given offset on; empty when a bracket is out of place.
std::optional<QList<Span>> groupsOf(QByteArrayView body, qsizetype from)
{
    QList<Span> groups;
    int depth = 0;
    for (qsizetype p = from; p + 1 < body.size(); p += daide::TokenSize) {
        if (isBracket(body, p, daide::OpenBracket)) {
            // Only a bracket at depth 0 opens a group; deeper ones stay part of its content. ORD (
            // SPR 1901 ) ( ( FRA AMY PAR ) MTO BUR ) ( SUC ) gives the spans 4 to 8, 12 to 26 and
            // 30 to 32.
            if (depth++ == 0)
                groups.append({p + daide::TokenSize, 0});
        } else if (isBracket(body, p, daide::CloseBracket)) {
            if (depth == 0)
                return std::nullopt;
            if (--depth == 0)
                groups.last().end = p;
        } else if (depth == 0) {
            return std::nullopt;
        }
    }
    // A group still open here has its end at 0, so the list must not be used.
    if (depth != 0)
        return std::nullopt;
    return groups;
}

QByteArray firstPower(QByteArrayView order)
{
    for (qsizetype p = 0; p + 1 < order.size(); p += daide::TokenSize)
        if (static_cast<quint8>(order[p]) == daide::Power)
            return tokenText(daide::Power, static_cast<quint8>(order[p + 1]));
    return {};
}

QByteArray plainField(QByteArray text)
{
    // The cast keeps bytes above 127 from counting as negative, and so as control characters,
    // where char is signed.
    for (char &c : text)
        if (c == ',' || static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return text;
}

} // namespace

std::optional<OrderResult> readOrderResult(const QByteArray &message)
{
    // The offset is capped because sliced must not start past the end, and the length is checked
    // only afterwards.
    const QByteArrayView body = QByteArrayView(message).sliced(std::min(message.size(), daide::HeaderSize));
    if (message.size() < daide::HeaderSize ||
        static_cast<quint8>(message[daide::TypeOffset]) != daide::DiplomacyMessage ||
        body.size() % daide::TokenSize != 0 || body.size() < daide::TokenSize ||
        static_cast<quint8>(body[0]) != daide::Command || static_cast<quint8>(body[1]) != daide::ORD)
        return std::nullopt;
    const std::optional<QList<Span>> groups = groupsOf(body, daide::TokenSize);
    if (!groups || groups->size() != kGroups)
        return std::nullopt;
    const auto inside = [&body](const Span &span) { return body.sliced(span.first, span.end - span.first); };
    OrderResult result;
    result.turn = tokensText(inside(groups->at(0)));
    result.order = tokensText(inside(groups->at(1)));
    result.power = firstPower(inside(groups->at(1)));
    result.result = tokensText(inside(groups->at(2)));
    return result;
}

QByteArray moveRecordLine(int round, int game, int attempt, const OrderResult &result)
{
    return QByteArray::number(round) + ',' + QByteArray::number(game) + ',' + QByteArray::number(attempt) +
           ',' + plainField(result.turn) + ',' + result.power + ',' + plainField(result.order) + ',' +
           plainField(result.result);
}
