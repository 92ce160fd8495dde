#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// DAIDE text notation: the tokens of a diplomacy message as people write them,
// "NOW ( SPR 1901 ) ( AUS AMY BUD ) ...". Each token is one word and words are one blank apart:
// brackets "(" and ")", integers in decimal (-8192 to 8191), the names of the standard map's
// powers and provinces and of every command, order, note, result, coast, season, parameter and
// press token, and a run of text tokens as one string in single quotes, a quote inside written
// twice ('it''s'). A token without a name, and a text token of a control character, is written
// as its four hex digits, "0x4C12"; a message that is not a diplomacy message of whole tokens
// (IM, RM, FM, EM) is written whole, header included, as hex digits in square brackets,
// "[000000040001da10]". Nothing is lost: messageFromText gives back the same message.

// The name or number of one token, or its hex form.
QByteArray tokenText(quint8 category, quint8 value);

// The text of a whole message, header included.
QByteArray messageText(const QByteArray &message);
// The text of the tokens of bytes, which hold whole tokens only.
QByteArray tokensText(QByteArrayView tokens);

// The message a text stands for, its header made with the body length; empty when the text is
// not one that messageText writes.
std::optional<QByteArray> messageFromText(QByteArrayView text);
