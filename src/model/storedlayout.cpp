/*
 * Builds the tables that tie each stored key to a field: its start text, a function that gives the
 * field's text, and one that checks a text and takes it. Small builders, one per kind of value,
 * make a row from a pointer to member or a getter and setter, and the functions after them hold
 * the rows in static tables. Code that resets, reads or writes settings walks the rows without
 * knowing the fields. Section and key names are how values are found in existing files, so a
 * renamed one leaves the old value unread.
 */
#include "model/storedlayout.h"

#include "model/bot.h"
#include "model/setup.h"
#include "model/setupsection.h"
#include "model/wholenumber.h"

namespace {

// The server host's LAN address in the default bot command lines: the server runs on
// the operator's machine.
const QString kDefaultLanAddress = QStringLiteral("127.0.0.1");

// A row for a text field. The valid function alone decides whether a text is taken, and the text
// is then kept unchanged, spaces included. The lambdas capture field and valid by copy because
// they outlive this call.
template <typename Record>
StoredKey<Record> textKey(const char *key, const char *startText, QString Record::*field,
                          std::function<bool(const QString &)> valid)
{
    return {QLatin1String(key), QLatin1String(startText),
            [field](const Record &record) { return record.*field; },
            [field, valid](const QString &text, Record &record) {
                if (!valid(text))
                    return false;
                record.*field = text;
                return true;
            }};
}

// A stored number as the configuration keeps it: any decimal text, rounded half to even
// into 32 bits.
StoredKey<Setup> roundedKey(const char *key, const char *startText, qint32 Setup::*field)
{
    return {QLatin1String(key), QLatin1String(startText),
            [field](const Setup &setup) { return QString::number(setup.*field); },
            [field](const QString &text, Setup &setup) {
                const std::optional<double> number = parseStoredNumber(text);
                // Half to even makes 2.5 a 2 and 3.5 a 4. A text that is no number, or a number
                // roundToInt32 refuses, leaves the field alone.
                const std::optional<qint32> value = number ? roundToInt32(*number) : std::nullopt;
                if (value)
                    setup.*field = *value;
                return value.has_value();
            }};
}

// A row for a number that keeps its fraction. It is written by decimalText and read by
// parseStoredNumber, so those two must agree on the format for a value to survive saving and
// reading.
StoredKey<Setup> fractionKey(const char *key, const char *startText, double Setup::*field)
{
    return {QLatin1String(key), QLatin1String(startText),
            [field](const Setup &setup) { return decimalText(setup.*field); },
            [field](const QString &text, Setup &setup) {
                const std::optional<double> value = parseStoredNumber(text);
                if (value)
                    setup.*field = *value;
                return value.has_value();
            }};
}

// A row for a whole number from lowest to highest, both included. A number outside is refused, not
// moved to the nearer end: with a range of 1 to 4, a stored 6 leaves the field as it was. The
// range is checked only when a text is taken; writing gives whatever the field holds.
template <typename Record>
StoredKey<Record> wholeKey(const char *key, const char *startText, qint32 Record::*field, qint32 lowest,
                           qint32 highest)
{
    return {QLatin1String(key), QLatin1String(startText),
            [field](const Record &record) { return QString::number(record.*field); },
            [field, lowest, highest](const QString &text, Record &record) {
                const std::optional<qint32> value = wholeWithin(text, lowest, highest);
                if (value)
                    record.*field = *value;
                return value.has_value();
            }};
}

// A row for a switch stored as 1 or 0; any other text, such as "true", is refused. A switch that
// starts on needs startOn here as well as its initializer in the struct, because the constructor's
// startKeys overwrites the initializer with this start text.
template <typename Record>
StoredKey<Record> flagKey(const char *key, bool Record::*field, bool startOn = false)
{
    return {
        QLatin1String(key), startOn ? QStringLiteral("1") : QStringLiteral("0"),
        [field](const Record &record) { return record.*field ? QStringLiteral("1") : QStringLiteral("0"); },
        [field](const QString &text, Record &record) {
            const std::optional<qint32> value = wholeWithin(text, 0, 1);
            if (value)
                record.*field = *value == 1;
            return value.has_value();
        }};
}

// A row for a text of a bot, reached through its getter and setter. No text is refused, so an
// empty one in the store replaces what the bot had.
StoredKey<Bot> botKey(const char *key, QString (Bot::*get)() const, void (Bot::*set)(const QString &))
{
    return {QLatin1String(key), QString(), [get](const Bot &bot) { return (bot.*get)(); },
            [set](const QString &text, Bot &bot) {
                (bot.*set)(text);
                return true;
            }};
}

// For fields where an empty text is a value like any other, such as a directory left blank.
bool anyText(const QString &)
{
    return true;
}

// What the operator typed is kept, even an address this machine does not have; only an empty
// one, or one with control characters, is no address at all. A new set-up starts without one:
// the window puts the machine's address there.
bool plausibleAddress(const QString &text)
{
    // Trimming serves this test only; spaces around an address stay in the field.
    if (text.trimmed().isEmpty())
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool portNumber(const QString &text)
{
    // Port 0 and 65536 are both refused. The field itself is text, so a valid port is kept as it
    // was typed.
    return wholeWithin(text, 1, 65535).has_value();
}

} // namespace

const std::vector<StoredSection<Setup>> &configurationSections()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::vector<StoredSection<Setup>> sections = {
        {QStringLiteral("server"),
         {textKey("sComm", "aiserver -start -exit=0", &Setup::sServerComm, anyText),
          textKey("sDir", "", &Setup::sServerDir, anyText)}},
        {QStringLiteral("timeouts"),
         {roundedKey("lGSTO", "8", &Setup::lGSTO), roundedKey("lEOGTO", "6", &Setup::lEOGTO),
          fractionKey("lTurnTO", "15", &Setup::lTurnTO),
          flagKey("bStopServerAfterSummary", &Setup::bStopServerAfterSummary)}},
        // What follows a failed try, and where the programs' output goes.
        {QStringLiteral("games"),
         {wholeKey("iMaxTries", "10", &Setup::iMaxTries, 0, kMostTries),
          flagKey("bOutputToTerminal", &Setup::bOutputToTerminal),
          flagKey("bSameLineUp", &Setup::bSameLineUp)}},
        // The relay of each seat and the check of the bots before round 1.
        {QStringLiteral("relay"),
         {flagKey("bRelay", &Setup::bRelay, true), flagKey("bCheckBots", &Setup::bCheckBots, true)}},
    };
    return sections;
}

const std::vector<StoredKey<Bot>> &botKeys()
{
    // The ordinal and the ID have no row: the number of the section gives both when a bot is read.
    static const std::vector<StoredKey<Bot>> keys = {
        botKey("sBotName", &Bot::Name, &Bot::setName),
        botKey("sBotComm", &Bot::Comm, &Bot::setComm),
        botKey("sBotDir", &Bot::Dir, &Bot::setDir),
    };
    return keys;
}

QString botSection(qint32 ordinal)
{
    return QStringLiteral("bot") + QString::number(ordinal);
}

const StoredSection<GeneralSetup> &generalSection()
{
    // The empty start text of sIP is refused by plausibleAddress, so startKeys leaves that field
    // untouched. The upper end of iGamesAtOnce is this machine's, taken when the table is first
    // built: a 12 stored where 16 were allowed is refused where only 8 are, and the field keeps
    // its earlier value.
    static const StoredSection<GeneralSetup> section = {
        kPlanSection,
        {
            textKey("sName", "", &GeneralSetup::sName, anyText),
            textKey("sIP", "", &GeneralSetup::sIP, plausibleAddress),
            textKey("sPort", "16713", &GeneralSetup::sPort, portNumber),
            wholeKey("iRounds", "1", &GeneralSetup::iRounds, 1, Bot::kRounds),
            flagKey("bLogCenters", &GeneralSetup::bLogCenters),
            flagKey("bLogMoves", &GeneralSetup::bLogMoves),
            wholeKey("iGamesAtOnce", "1", &GeneralSetup::iGamesAtOnce, 1, mostGamesAtOnce()),
            textKey("sRecords", "", &GeneralSetup::sRecords, anyText),
        }};
    return section;
}

const std::vector<DefaultBot> &defaultBots()
{
    // The position gives each bot its ordinal, counted from 1, so DumbBot becomes bot 1 and
    // RandBot bot 4. The port in two of the command lines repeats the start text of sPort, so a
    // change to one needs the same change in the other.
    static const std::vector<DefaultBot> bots = {
        {QStringLiteral("DumbBot"), QStringLiteral("dumbbot"), QString()},
        {QStringLiteral("DiploBot"),
         QStringLiteral("java -jar diplobot.jar 0 ") + kDefaultLanAddress + QStringLiteral(" 16713"),
         QString()},
        {QStringLiteral("Manchi - Angrybot"),
         QStringLiteral("javaw -jar manchi.jar -b angrybot -d ") + kDefaultLanAddress +
             QStringLiteral(":16713"),
         QString()},
        {QStringLiteral("RandBot"), QStringLiteral("randbot"), QString()},
    };
    return bots;
}
