#pragma once

#include <QList>
#include <QString>

struct Setup;

// One row of the configuration dialog's bots grid: the key of the bot it shows ("0" for a
// row added in the dialog) and the three texts the operator edits.
struct ConfigurationRow
{
    QString key;
    QString name;
    QString comm;
    QString dir;
};

// What the configuration dialog shows and hands back: the server's command line and
// directory, the three time-out texts as typed, and the bots grid top to bottom.
struct ConfigurationEdits
{
    QString serverComm;
    QString serverDir;
    QString gsto;
    QString turnTo;
    QString eogto;
    QList<ConfigurationRow> rows;
    // Tries of one game before it is given up, as typed; 0 sets no limit.
    QString maxTries = QStringLiteral("10");
    bool outputToTerminal = false;
    bool relay = true;
    bool checkBots = true;
    bool stopServerAfterSummary = false;
};

// The set-up as the dialog opens on it: the time-outs in decimal and one row per bot in
// Ordinal order.
ConfigurationEdits configurationOf(const Setup &setup);

// The whole-number time-outs: the leading number of the text, rounded half to even and
// clamped into 32 bits; no number gives 0.
qint32 wholeTimeOut(const QString &text);
// The turn time-out keeps its fraction; it is clamped into the same range as the others.
double fractionalTimeOut(const QString &text);

// Carries confirmed edits into the set-up. Rows keep their bot (and its limits and place in list
// order); a "0" row becomes a new bot under the next iNextID; a bot whose key is in no row leaves
// the list. Saving the set-up is the caller's next step (writeStoredSettings).
void applyConfiguration(const ConfigurationEdits &edits, Setup &setup);
