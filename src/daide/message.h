#pragma once

#include <QByteArray>

// The two messages this program ever sends. Each is built whole except byte 3, the low byte of the body
// length, which withBodyLength fills in just before the bytes go to the socket.

// IM: 00 00 00 04 00 01 DA 10 once filled in.
QByteArray makeInitialMessage();

// DM holding the single token OBS: 02 00 00 02 48 0F once filled in.
QByteArray makeObserveMessage();

// Sets byte 3 to the number of bytes after the header and leaves byte 2 as built, so a body of more than
// 255 bytes cannot be expressed; the messages sent have bodies of 4 and 2 bytes. A message shorter than
// the header comes back unchanged.
QByteArray withBodyLength(QByteArray message);

// What the observer does with a message from the server: the RM is answered, three DM commands
// are reported, and everything else, of any length or content, is dropped.
enum class ServerMessage { Other, Representation, TurnReport, CentreReport, Summary };

// The kind of one whole message, header included, as the receive buffer hands it out.
ServerMessage classifyServerMessage(const QByteArray &message);
