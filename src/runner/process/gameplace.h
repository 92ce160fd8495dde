#pragma once

#include <QString>

#include <optional>

// Where one game's server listens: the address the observer and the bots are given, and the
// game's own port. With several games at once each has its own port, the Server Port and the
// ones after it.
struct GamePlace
{
    QString host;
    QString port;
};

// The text with every "{port}" and "{host}" replaced by the game's port and address, so that
// one command line or directory serves every game. Other braces are left as they are.
QString fillPlaceholders(const QString &text, const GamePlace &place);

// Whether a command line names the game's port, as a server's must when several games run at
// once: otherwise each would listen on the same one.
bool namesThePort(const QString &commandLine);

// The place of the game in the given slot: slot 0 has the address and the Server Port as typed;
// slot k the Server Port plus k, and none when the Server Port is not a number 1 to 65535 or
// that port would pass 65535.
std::optional<GamePlace> placeOfSlot(const QString &host, const QString &serverPort, int slot);

// Whether a program could listen on the place's port now, on every address: false when
// another program holds it.
bool portIsFree(const GamePlace &place);
