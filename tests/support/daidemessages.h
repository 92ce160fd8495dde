#pragma once

#include <QByteArray>
#include <QList>

#include <initializer_list>
#include <optional>

// Builders for the messages a DAIDE server sends, so a test states a message by its tokens rather than
// by hand-counted bytes. Lengths are written in full 16 bits, as a server writes them.
namespace daidetest {

using Tokens = QList<quint16>;

// A whole message of the given type around the body, header included.
QByteArray message(quint8 type, const QByteArray &body);

// The bytes of the tokens, high byte first.
QByteArray tokenBytes(const Tokens &tokens);

// A DM made of the tokens.
QByteArray dm(const Tokens &tokens);

QByteArray rm(const QByteArray &body = {});

// One text token per character.
Tokens text(const QByteArray &characters);

// NOW ( season year ) followed by the given unit tokens.
QByteArray now(quint8 season, quint16 year, const Tokens &units = {});

// SCO with the given groups, each the tokens between its brackets (a power or UNO, then provinces).
QByteArray sco(const QList<Tokens> &groups);

struct Entry
{
    quint8 power = 0; // token value: AUS 0 to TUR 6
    QByteArray name;
    QByteArray version;
    quint8 centres = 0;
    std::optional<quint16> eliminationYear;
};

// The tokens of one SMR power entry, its brackets included.
Tokens entryTokens(const Entry &entry);

// SMR ( season year ) followed by the entries.
QByteArray smr(quint8 season, quint16 year, const QList<Entry> &entries);

// A standard game's seven entries: survivors and two eliminated powers.
QList<Entry> sevenEntries();

} // namespace daidetest
