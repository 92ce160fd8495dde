#pragma once

#include <QByteArray>

// The messages this program sends. Each is built whole except byte 3, the low byte of the body length,
// which withBodyLength fills in just before the bytes go to the socket.

// IM: 00 00 00 04 00 01 DA 10 once filled in.
QByteArray makeInitialMessage();

// DM holding the single token OBS: 02 00 00 02 48 0F once filled in.
QByteArray makeObserveMessage();

// REJ ( OBS ), as a server that takes no observers answers the OBS, its length filled in.
QByteArray makeObserverRefusal();

// YES ( MAP <parameters> ) for a server's MAP <parameters>, the parameters copied byte for byte, with
// byte 2 holding the high byte of its body length. A server sends a client no game message before the
// client has accepted its map. Empty when the message is no MAP or the answer would be too long.
QByteArray makeMapAcceptance(const QByteArray &mapMessage);

// Sets byte 3 to the number of bytes after the header and leaves byte 2 as built, so a body of more than
// 255 bytes cannot be expressed; the messages sent have bodies of 4 and 2 bytes. A message shorter than
// the header comes back unchanged.
QByteArray withBodyLength(QByteArray message);

// What the observer does with a message from the server: the RM and the MAP are answered, four DM
// commands and the refusal of its OBS are reported, and everything else, of any length or content, is
// dropped.
enum class ServerMessage
{
    Other,
    Representation,
    Map,
    TurnReport,
    CentreReport,
    OrderResult,
    Summary,
    // REJ ( OBS ): the server takes no observers.
    ObserverRefused
};

// The kind of one whole message, header included, as the receive buffer hands it out.
ServerMessage classifyServerMessage(const QByteArray &message);
