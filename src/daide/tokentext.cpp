/*
 * Translates DAIDE messages between their bytes and their written notation, in both directions.
 * One list of names fills two hash tables, token to name for writing and name to token for
 * reading. Writing goes from the message to its tokens and from each token to a word; bytes that
 * are not a diplomacy message of whole tokens become bracketed hex instead. Reading cuts the text
 * into words and quoted strings, gathers their tokens into a body, and makes the header last, when
 * the body length is known.
 */
#include "daide/tokentext.h"

#include "daide/tokens.h"

#include <QHash>

#include <array>

namespace {

struct Named
{
    quint16 token;
    const char *name;
};

constexpr quint16 tokenOf(quint8 category, quint8 value)
{
    return static_cast<quint16>(category << 8 | value);
}

// The names of the tokens whose value means the same on every map, category by category.
QList<Named> fixedNames()
{
    QList<Named> names;
    // The place of a word in the list is its value, counted from first: in the power run AUS
    // becomes 0x4100 and TUR 0x4106. Adding or dropping a word in the middle would shift every
    // later one.
    const auto run = [&names](quint8 category, quint8 first, std::initializer_list<const char *> words) {
        quint8 value = first;
        for (const char *word : words)
            names.append({tokenOf(category, value++), word});
    };
    // For categories whose values have gaps, so that each word carries its own value.
    const auto sparse = [&names](quint8 category,
                                 std::initializer_list<std::pair<quint8, const char *>> words) {
        for (const auto &[value, word] : words)
            names.append({tokenOf(category, value), word});
    };
    sparse(daide::Bracket, {{daide::OpenBracket, "("}, {daide::CloseBracket, ")"}});
    run(daide::Power, 0, {"AUS", "ENG", "FRA", "GER", "ITA", "RUS", "TUR"});
    run(0x42, 0, {"AMY", "FLT"});
    sparse(0x43, {{0x20, "CTO"},
                  {0x21, "CVY"},
                  {0x22, "HLD"},
                  {0x23, "MTO"},
                  {0x24, "SUP"},
                  {0x25, "VIA"},
                  {0x40, "DSB"},
                  {0x41, "RTO"},
                  {0x80, "BLD"},
                  {0x81, "REM"},
                  {0x82, "WVE"}});
    run(0x44, 0, {"MBV", "BPR", "CST", "ESC", "FAR", "HSC", "NAS", "NMB", "NMR", "NRN",
                  "NRS", "NSA", "NSC", "NSF", "NSP", "NST", "NSU", "NVR", "NYU", "YSC"});
    run(0x45, 0, {"SUC", "BNC", "CUT", "DSR", "FLD", "NSO", "RET"});
    sparse(0x46, {{0x00, "NCS"},
                  {0x02, "NEC"},
                  {0x04, "ECS"},
                  {0x06, "SEC"},
                  {0x08, "SCS"},
                  {0x0A, "SWC"},
                  {0x0C, "WCS"},
                  {0x0E, "NWC"}});
    run(daide::Season, 0, {"SPR", "SUM", "FAL", "AUT", "WIN"});
    run(daide::Command, 0, {"CCD", "DRW", "FRM", "GOF", "HLO", "HST", "HUH", "IAM", "LOD", "MAP", "MDF",
                            "MIS", "NME", "NOT", "NOW", "OBS", "OFF", "ORD", "OUT", "PRN", "REJ", "SCO",
                            "SLO", "SND", "SUB", "SVE", "THX", "TME", "YES", "ADM", "SMR"});
    run(daide::Parameter, 0,
        {"AOA", "BTL", "ERR", "LVL", "MRT", "MTL", "NPB", "NPR", "PDA", "PTL", "RTL", "UNO"});
    // UNO ends the run above at 0x0B and 0x0C has no name, so DSD is listed apart; 0x490C is
    // therefore written as hex.
    sparse(daide::Parameter, {{0x0D, "DSD"}});
    run(0x4A, 0, {"ALY", "AND", "BWX", "DMZ", "ELS", "EXP", "FWD", "FCT", "FOR", "HOW", "IDK", "IFF", "INS",
                  "IOU", "OCC", "ORR", "PCE", "POB", "PPT", "PRP", "QRY", "SCD", "SRY", "SUG", "THK", "THN",
                  "TRY", "UOM", "VSS", "WHT", "WHY", "XDO", "XOY", "YDO", "CHO", "BCC", "UNT", "CCL", "NAR"});
    // The standard map's provinces: the value counts on across the categories.
    quint8 value = 0;
    // The counter is captured by reference and never reset, so the order of the calls below fixes
    // the values: 0x50 takes 0 to 6, BUD then starts 0x51 as 0x5107, and STP ends the list as
    // 0x574A.
    const auto provinces = [&](quint8 category, std::initializer_list<const char *> words) {
        for (const char *word : words)
            names.append({tokenOf(category, value++), word});
    };
    provinces(0x50, {"BOH", "BUR", "GAL", "RUH", "SIL", "TYR", "UKR"});
    provinces(0x51, {"BUD", "MOS", "MUN", "PAR", "SER", "VIE", "WAR"});
    provinces(0x52, {"ADR", "AEG", "BAL", "BAR", "BLA", "EAS", "ECH", "GOB", "GOL", "HEL", "ION", "IRI",
                     "MAO", "NAO", "NTH", "NWG", "SKA", "TYS", "WES"});
    provinces(0x54, {"ALB", "APU", "ARM", "CLY", "FIN", "GAS", "LVN", "NAF", "PIC", "PIE", "PRU", "SYR",
                     "TUS", "WAL", "YOR"});
    provinces(0x55, {"ANK", "BEL", "BER", "BRE", "CON", "DEN", "EDI", "GRE", "HOL", "KIE", "LON", "LVP",
                     "MAR", "NAP", "NWY", "POR", "ROM", "RUM", "SEV", "SMY", "SWE", "TRI", "TUN", "VEN"});
    provinces(0x57, {"BUL", "SPA", "STP"});
    return names;
}

struct Tables
{
    QHash<quint16, QByteArray> names;
    // Names must be unique across all categories: a name listed twice would keep just its last
    // token here, and the earlier token would no longer read back as itself.
    QHash<QByteArray, quint16> tokens;

    Tables()
    {
        for (const Named &named : fixedNames()) {
            names.insert(named.token, named.name);
            tokens.insert(named.name, named.token);
        }
    }
};

const Tables &tables()
{
    // Built on the first call and only read after that; the language makes this initialization
    // happen once even when threads race to it.
    static const Tables instance;
    return instance;
}

// An integer token has six bits in its category byte (0x00 to 0x3F) and eight in its value byte,
// which gives 16384 numbers.
constexpr int kIntegerBits = 14;
constexpr int kIntegerRange = 1 << kIntegerBits;

QByteArray hexToken(quint8 category, quint8 value)
{
    // The upper-casing applies to the digits alone; the prefix keeps its small x, which wordToken
    // looks for.
    return "0x" + QByteArray::number(tokenOf(category, value), 16).rightJustified(4, '0').toUpper();
}

bool printableText(quint8 value)
{
    // Values from 128 up count as printable and go into the string as raw bytes. Control
    // characters are kept out, so a line break in a text token cannot break the written line.
    return value >= 32 && value != 127;
}

void appendWord(QByteArray &text, const QByteArray &word)
{
    if (!text.isEmpty())
        text += ' ';
    text += word;
}

} // namespace

QByteArray tokenText(quint8 category, quint8 value)
{
    if (daide::isInteger(category)) {
        // The number is 14-bit two's complement, so the upper half of the range is negative: bytes
        // 1F FF give 8191, 20 00 give 8192 - 16384 = -8192, and 3F FF give -1.
        int number = category << 8 | value;
        if (number >= kIntegerRange / 2)
            number -= kIntegerRange;
        return QByteArray::number(number);
    }
    return tables().names.value(tokenOf(category, value), hexToken(category, value));
}

QByteArray tokensText(QByteArrayView tokens)
{
    QByteArray text;
    QByteArray string;
    bool inString = false;
    // The test on p + 1 keeps both bytes of a token inside the view; a single byte left at the end
    // is not read.
    for (qsizetype p = 0; p + 1 < tokens.size(); p += daide::TokenSize) {
        const auto category = static_cast<quint8>(tokens[p]);
        const auto value = static_cast<quint8>(tokens[p + 1]);
        const bool textToken = category == daide::Text && printableText(value);
        // The open string is written before the token that ended it, which keeps the order. A
        // control character also ends it, so a, line feed, b comes out as 'a' 0x4B0A 'b'.
        if (inString && !textToken) {
            appendWord(text, "'" + string + "'");
            string.clear();
            inString = false;
        }
        if (textToken) {
            inString = true;
            string += value == '\'' ? QByteArray("''") : QByteArray(1, static_cast<char>(value));
        } else {
            appendWord(text, tokenText(category, value));
        }
    }
    // No later token closes a string that runs to the end, so it is written here.
    if (inString)
        appendWord(text, "'" + string + "'");
    return text;
}

QByteArray messageText(const QByteArray &message)
{
    // The size is tested first, so the type byte is read only when it exists. A bare header goes
    // to the hex form, because messageFromText refuses a text with no tokens.
    const bool wholeTokens = message.size() >= daide::HeaderSize &&
                             static_cast<quint8>(message[daide::TypeOffset]) == daide::DiplomacyMessage &&
                             (message.size() - daide::HeaderSize) % daide::TokenSize == 0 &&
                             message.size() > daide::HeaderSize;
    if (!wholeTokens)
        return '[' + message.toHex() + ']';
    return tokensText(QByteArrayView(message).sliced(daide::HeaderSize));
}

namespace {

void appendToken(QByteArray &body, quint16 token)
{
    body.append(static_cast<char>(token >> 8));
    body.append(static_cast<char>(token & 0xFF));
}

// The end of the string that starts at the quote at start, and its characters; nothing when it
// never ends.
std::optional<qsizetype> readString(QByteArrayView text, qsizetype start, QByteArray *characters)
{
    for (qsizetype p = start + 1; p < text.size(); ++p) {
        if (text[p] != '\'') {
            characters->append(text[p]);
            continue;
        }
        // Two quotes together stand for one inside the string, and a quote without a second one
        // closes it. In 'it''s' the pair after t adds one quote and is stepped over; the quote
        // after s ends the string.
        if (p + 1 < text.size() && text[p + 1] == '\'') {
            characters->append('\'');
            ++p;
            continue;
        }
        return p + 1;
    }
    return std::nullopt;
}

std::optional<quint16> wordToken(QByteArrayView word)
{
    // Exactly four digits must follow the prefix, so the value fits 16 bits and the cast below
    // loses nothing.
    if (word.startsWith("0x") && word.size() == 6) {
        bool ok = false;
        const uint token = word.sliced(2).toUInt(&ok, 16);
        return ok ? std::optional<quint16>(static_cast<quint16>(token)) : std::nullopt;
    }
    bool isNumber = false;
    const int number = word.toInt(&isNumber);
    // The mask undoes the sign step of tokenText: -1 becomes 0x3FFF and -8192 becomes 0x2000. A
    // number outside -8192 to 8191 is refused, since masking would turn it into a different one.
    if (isNumber)
        return number >= -kIntegerRange / 2 && number < kIntegerRange / 2
                   ? std::optional<quint16>(static_cast<quint16>(number & (kIntegerRange - 1)))
                   : std::nullopt;
    const auto found = tables().tokens.constFind(word.toByteArray());
    if (found == tables().tokens.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<QByteArray> messageFromText(QByteArrayView text)
{
    // The hex form already holds the header, so its bytes are returned as they are and no header
    // is made. Brackets with no bytes between them give nothing.
    if (text.startsWith('[') && text.endsWith(']')) {
        const QByteArray bytes = QByteArray::fromHex(text.sliced(1, text.size() - 2).toByteArray());
        return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes);
    }
    QByteArray body;
    qsizetype p = 0;
    while (p < text.size()) {
        if (text[p] == ' ') {
            ++p;
            continue;
        }
        if (text[p] == '\'') {
            QByteArray characters;
            // A string without its closing quote makes the whole text fail, as an unknown word
            // does below; no partial message is returned.
            const std::optional<qsizetype> end = readString(text, p, &characters);
            if (!end)
                return std::nullopt;
            for (const char c : std::as_const(characters))
                appendToken(body, tokenOf(daide::Text, static_cast<quint8>(c)));
            p = *end;
            continue;
        }
        qsizetype end = text.indexOf(' ', p);
        if (end < 0)
            end = text.size();
        const std::optional<quint16> token = wordToken(text.sliced(p, end - p));
        if (!token)
            return std::nullopt;
        appendToken(body, *token);
        p = end;
    }
    // The header has two bytes for the length, so a longer body could not be described.
    if (body.isEmpty() || body.size() > daide::MaxBodyLength)
        return std::nullopt;
    // Filling with zeros also sets the pad byte. The length goes high byte first: a body of 300
    // bytes gives 01 2C.
    QByteArray message(daide::HeaderSize, '\0');
    message[daide::TypeOffset] = static_cast<char>(daide::DiplomacyMessage);
    message[daide::LengthHighOffset] = static_cast<char>(body.size() >> 8);
    message[daide::LengthLowOffset] = static_cast<char>(body.size() & 0xFF);
    return message + body;
}
