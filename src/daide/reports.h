#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Readers for the three reports the tournament follows: NOW, SCO and SMR. Each takes one whole message,
// header included, and reads fields at offsets counted from the first header byte. A conforming server
// never sends a report too short for its fields, but a reader must cope with any bytes: every one of
// them stays inside the message, always finishes, and reads what lies within the message.

struct TurnReport
{
    QString seasonName; // ends with one blank: "Spring "
    quint16 year = 0;
};

// The season and year of a NOW; empty when the third token is not a season (byte 8 is not 0x47) or the
// message is shorter than 12 bytes.
std::optional<TurnReport> readTurnReport(const QByteArray &message);

// "Spring ", "Summer ", "Fall ", "Autumn ", "Winter ", and "Unknown " for any other season value.
QString seasonName(quint8 seasonValue);

struct CentreOwnership
{
    int owner = 0; // power number 1 to 7, 0 for unowned
    int province = 0;
};

// The centres of an SCO in the order of the message. A province token met before any power or UNO token
// has no owner to record and is skipped; such a message does not come from a conforming server.
QList<CentreOwnership> readCentres(const QByteArray &message);

// The string held by the run of text tokens starting at position. A text token whose character byte
// would lie past the end of the message ends the run.
QByteArray ReadText(const QByteArray &message, qsizetype position);

struct PowerResult
{
    int power = 0; // power number 1 to 7
    QByteArray name;
    QByteArray version;
    int centres = 0;
    std::optional<int> eliminationYear; // only for a power left with no centres
    // Not in the message: the configured bot that played the power, where Rokal's relay for its
    // seat saw which power the server gave it; empty otherwise.
    QByteArray bot{};
};

struct GameSummary
{
    int year = 0; // 0 when the message is too short to hold it
    QList<PowerResult> powers;
};

// The year and the power entries of an SMR, in the server's order.
// An entry is kept only when all its fields lie inside the message: one that runs past the end stops the
// walk and is dropped whole, so no record is ever written from part of an entry.
// An entry with no centres normally carries its year of elimination; where the next token is not an
// integer (the entry's closing bracket comes at once) it is read as having no year, and the walk steps
// over that bracket and the next entry's opening one as usual. An entry whose first token is not one of
// the seven powers is read in the same way and then left out: it would give a record of no power.
GameSummary readSummary(const QByteArray &message);

// Whether an SMR is long enough to name the turn it ends (its season and year). One that is not
// is a garbled fragment rather than the end of a game.
bool summaryNamesItsTurn(const QByteArray &message);
