/*
 * Turns the text of a plan file into a Plan and a Plan back into text. readPlan hands the lines in
 * order to one PlanReader, which remembers the open section, stores values as they come and notes
 * errors under their line numbers. Rounds are held apart until finish(), because the number of
 * rounds may be given below the round sections. planText writes the same keys the reader accepts,
 * and the two file functions add the disk access and put the path into the message.
 */
#include "model/plan.h"

#include "model/wholefile.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace {

// Serves only the message about an unknown key. tournamentKey does its own matching, so a key
// added there has to be added here as well.
const QStringList kTournamentKeys = {
    QStringLiteral("name"),        QStringLiteral("address"),    QStringLiteral("port"),
    QStringLiteral("rounds"),      QStringLiteral("logCenters"), QStringLiteral("logMoves"),
    QStringLiteral("gamesAtOnce"), QStringLiteral("relay"),      QStringLiteral("checkBots"),
    QStringLiteral("sameLineUp"),  QStringLiteral("records"),    QStringLiteral("stopServerAfterSummary")};

// The switches a plan may leave to the settings.
struct SwitchKey
{
    const char *key;
    // A pointer to the member, so that reading and writing can reach any switch of a Plan through
    // the same table row.
    std::optional<bool> Plan::*field;
};
// tournamentKey looks switches up here and planText walks the table, so a new row is both read and
// written. The order here is their order in the written file.
const SwitchKey kSwitchKeys[] = {{"relay", &Plan::relay},
                                 {"checkBots", &Plan::checkBots},
                                 {"sameLineUp", &Plan::sameLineUp},
                                 {"stopServerAfterSummary", &Plan::stopServerAfterSummary}};

const SwitchKey *switchNamed(const QString &key)
{
    for (const SwitchKey &switchKey : kSwitchKeys)
        if (key.compare(QLatin1String(switchKey.key), Qt::CaseInsensitive) == 0)
            return &switchKey;
    // Null sends tournamentKey on to its remaining keys.
    return nullptr;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Digits only, blanks around them allowed; "007" is 7. Empty outside the bounds.
std::optional<qint32> wholeNumber(const QString &text, qint32 lowest, qint32 highest)
{
    // Ten digits can exceed 32 bits, as 9999999999 does, but fit in 64. That is why the bounds are
    // checked on a qint64 and the narrowing comes last. Signs and decimal points do not match, so
    // "-1" and "1.5" are refused here.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const qint64 number = trimmed.toLongLong();
    if (number < lowest || number > highest)
        return std::nullopt;
    return static_cast<qint32>(number);
}

QString wholeNumberWanted(const QString &what, qint32 lowest, qint32 highest, const QString &text)
{
    // The typed text goes in last, so a "%1" in it is not mistaken for a place to fill.
    return QStringLiteral("%1 must be a whole number from %2 to %3, not %4")
        .arg(what)
        .arg(lowest)
        .arg(highest)
        .arg(quoted(text));
}

std::optional<bool> yesOrNo(const QString &text)
{
    // Case and surrounding blanks do not matter: " Yes " counts as yes. Any other word gives an
    // empty result, which the callers report instead of taking it for no.
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("yes") || word == QLatin1String("true") || word == QLatin1String("on") ||
        word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("no") || word == QLatin1String("false") || word == QLatin1String("off") ||
        word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// The reading of one file, line by line. Each step returns false after noting its error; the
// reading goes on, so that every error of the file is found at once.
class PlanReader
{
public:
    bool readLine(int line, const QString &text);
    bool finish();
    // Its roundPlans are filled only by finish(); until then the rounds are in m_rounds.
    Plan plan;
    // Why each line at fault is, by its line, as "line N: why".
    std::multimap<int, QString> errors;
    QString errorText() const;

private:
    enum class Section
    {
        None,
        Tournament,
        Round,
        // A section whose heading was at fault: its keys are passed over, as they belong nowhere.
        PassedOver
    };

    // Returns false in every case, so a step can note its error and leave in one statement.
    bool fail(int line, const QString &message);
    bool openSection(int line, const QString &name);
    bool readKey(int line, const QString &key, const QString &value);
    bool tournamentKey(int line, const QString &key, const QString &value);
    bool roundKey(int line, const QString &key, const QString &value);
    bool botLine(int line, const QString &value);
    QString sectionName() const;

    Section m_section = Section::None;
    // Has a meaning only while m_section is Round.
    int m_round = 0;
    // Where each key of the open section was first given, to refuse a second one.
    QHash<QString, int> m_keyLines;
    // Keyed by sectionName(), not by the heading as typed, so [Round 01] and [round1] count as the
    // same section.
    QHash<QString, int> m_sectionLines;
    // Round sections by number, with their lines; checked against rounds at the end.
    std::map<int, PlanRound> m_rounds;
    // finish() needs the heading's line to report a round that turns out to be past the last one.
    std::map<int, int> m_roundLines;
    // A rounds line at fault leaves the number unknown, so no round is past it.
    bool m_roundsUnknown = false;
};

bool PlanReader::fail(int line, const QString &message)
{
    errors.emplace(line, QStringLiteral("line %1: %2").arg(line).arg(message));
    return false;
}

QString PlanReader::errorText() const
{
    QStringList lines;
    for (const auto &[line, text] : errors)
        lines << text;
    return lines.join(QLatin1Char('\n'));
}

QString PlanReader::sectionName() const
{
    // Whatever is not the tournament is named as a round, so this may be called only while one of
    // these two kinds of section is open.
    return m_section == Section::Tournament ? QStringLiteral("[tournament]")
                                            : QStringLiteral("[round%1]").arg(m_round);
}

bool PlanReader::readLine(int line, const QString &text)
{
    // Trimming also takes off the carriage return that is left when a file with CR LF line ends is
    // split at the line feeds.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return true;
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return openSection(line, trimmed.mid(1, trimmed.size() - 2).trimmed());
    // The first equals sign divides the line, so a value may hold more of them: "name = a=b" gives
    // "a=b". At position 0 there is no key, which is refused like a missing sign. As the line is
    // trimmed, a key that passes is not empty.
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return fail(line,
                    QStringLiteral("expected [section], key = value, or a comment starting with ; or #, "
                                   "not %1")
                        .arg(quoted(trimmed)));
    return readKey(line, trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed());
}

bool PlanReader::openSection(int line, const QString &name)
{
    // "round 7", "Round7" and "round007" all give 7. With at most three digits the conversion to
    // int cannot overflow; the range check below then refuses 0 and 101.
    static const QRegularExpression roundName(QStringLiteral("^round\\s*([0-9]{1,3})$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch round = roundName.match(name);
    if (name.compare(QLatin1String("tournament"), Qt::CaseInsensitive) == 0) {
        m_section = Section::Tournament;
    } else if (round.hasMatch() && round.captured(1).toInt() >= 1 &&
               round.captured(1).toInt() <= Plan::kMostRounds) {
        m_section = Section::Round;
        m_round = round.captured(1).toInt();
    } else {
        // Set before failing, so that the keys under a bad heading do not each raise a further
        // error or land in the section before it.
        m_section = Section::PassedOver;
        return fail(line,
                    QStringLiteral("unknown section [%1]: a plan has [tournament] and [round1] to [round%2]")
                        .arg(name, QString::number(Plan::kMostRounds)));
    }
    const QString key = sectionName();
    if (m_sectionLines.contains(key)) {
        // The first section keeps its values, and the keys of the repeated one are skipped.
        m_section = Section::PassedOver;
        return fail(line, QStringLiteral("%1 is given twice (first on line %2)")
                              .arg(key, QString::number(m_sectionLines[key])));
    }
    m_sectionLines.insert(key, line);
    // Repeats are refused within one section only: every round may have its own games line.
    m_keyLines.clear();
    if (m_section == Section::Round) {
        // The entry is made at the heading, so a round without any keys is still known to
        // finish(), which can then check its number.
        m_rounds[m_round] = PlanRound();
        m_roundLines[m_round] = line;
    }
    return true;
}

bool PlanReader::readKey(int line, const QString &key, const QString &value)
{
    if (m_section == Section::None)
        return fail(line, QStringLiteral("%1 comes before any section: start with [tournament] or [round1]")
                              .arg(quoted(key)));
    if (m_section == Section::PassedOver)
        return true;
    // Bot lines repeat by design; each bot is checked for repeats by name instead.
    if (m_section == Section::Round && key.compare(QLatin1String("bot"), Qt::CaseInsensitive) == 0)
        return botLine(line, value);
    // Keys are compared without regard to case, so "Port" after "port" is a repeat.
    const QString folded = key.toLower();
    if (m_keyLines.contains(folded))
        return fail(line, QStringLiteral("%1 is given twice in %2 (first on line %3)")
                              .arg(key, sectionName(), QString::number(m_keyLines[folded])));
    // Noted before the value is checked: a second port line is refused even when the first one was
    // at fault.
    m_keyLines.insert(folded, line);
    return m_section == Section::Tournament ? tournamentKey(line, key, value) : roundKey(line, key, value);
}

bool PlanReader::tournamentKey(int line, const QString &key, const QString &value)
{
    const auto is = [&key](const char *name) {
        return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("name") || is("address") || is("records")) {
        // In a Plan an empty text means that the file does not say, so an empty value could not be
        // told from a missing line.
        if (value.isEmpty())
            return fail(line, QStringLiteral("%1 is empty: leave the line out, or give it a value").arg(key));
        (is("name") ? plan.name : is("address") ? plan.address : plan.records) = value;
    } else if (is("port")) {
        const std::optional<qint32> port = wholeNumber(value, 1, 65535);
        if (!port)
            return fail(line, wholeNumberWanted(QStringLiteral("port"), 1, 65535, value));
        plan.port = static_cast<quint16>(*port);
    } else if (is("rounds")) {
        const std::optional<qint32> rounds = wholeNumber(value, 1, Plan::kMostRounds);
        // Set before the error return. With "rounds = x" plan.rounds stays 1, and without this
        // mark finish() would also complain about a correct [round2].
        m_roundsUnknown = !rounds;
        if (!rounds)
            return fail(line, wholeNumberWanted(QStringLiteral("rounds"), 1, Plan::kMostRounds, value));
        plan.rounds = *rounds;
    } else if (is("gamesAtOnce")) {
        const std::optional<qint32> count = wholeNumber(value, 1, Plan::kMostGamesAtOnce);
        if (!count)
            return fail(line,
                        wholeNumberWanted(QStringLiteral("gamesAtOnce"), 1, Plan::kMostGamesAtOnce, value));
        plan.gamesAtOnce = *count;
    } else if (const SwitchKey *switchKey = switchNamed(key)) {
        const std::optional<bool> choice = yesOrNo(value);
        if (!choice)
            return fail(line, QStringLiteral("%1 must be yes or no, not %2").arg(key, quoted(value)));
        // Storing either answer marks the switch as given, so "relay = no" overrides the settings
        // while a missing line leaves them alone.
        plan.*(switchKey->field) = *choice;
    } else if (is("logCenters") || is("logMoves")) {
        const std::optional<bool> choice = yesOrNo(value);
        if (!choice)
            return fail(line, QStringLiteral("%1 must be yes or no, not %2").arg(key, quoted(value)));
        (is("logCenters") ? plan.logCentres : plan.logMoves) = *choice;
    } else {
        return fail(line, QStringLiteral("unknown key %1 in [tournament]: the keys are %2")
                              .arg(quoted(key), kTournamentKeys.join(QStringLiteral(", "))));
    }
    return true;
}

bool PlanReader::roundKey(int line, const QString &key, const QString &value)
{
    if (key.compare(QLatin1String("games"), Qt::CaseInsensitive) != 0)
        return fail(line,
                    QStringLiteral("unknown key %1 in %2: a round has games = N and bot = NAME, LEAST, MOST")
                        .arg(quoted(key), sectionName()));
    const std::optional<qint32> games = wholeNumber(value, 1, Plan::kMostGames);
    if (!games)
        return fail(line, wholeNumberWanted(QStringLiteral("games"), 1, Plan::kMostGames, value));
    // openSection made this entry when it accepted the heading.
    m_rounds[m_round].games = *games;
    return true;
}

bool PlanReader::botLine(int line, const QString &value)
{
    // The limits are taken from the end and the rest is joined again, so a name may hold commas:
    // "Smith, J, 0, 7" gives the name "Smith, J" with limits 0 and 7. ", 0, 7" has three parts but
    // no name and is refused.
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 3 || parts.mid(0, parts.size() - 2).join(QLatin1Char(',')).trimmed().isEmpty())
        return fail(line, QStringLiteral("a bot line is bot = NAME, LEAST, MOST, not bot = %1").arg(value));
    PlanLimits limits;
    limits.line = line;
    limits.bot = parts.mid(0, parts.size() - 2).join(QLatin1Char(',')).trimmed();
    const QString leastText = parts.at(parts.size() - 2);
    const QString mostText = parts.last();
    const std::optional<qint32> least = wholeNumber(leastText, 0, Plan::kMostCopies);
    const std::optional<qint32> most = wholeNumber(mostText, 0, Plan::kMostCopies);
    const QString what = QStringLiteral("bot %1: ").arg(quoted(limits.bot));
    if (!least)
        return fail(
            line, what + wholeNumberWanted(QStringLiteral("least copies"), 0, Plan::kMostCopies, leastText));
    if (!most)
        return fail(line,
                    what + wholeNumberWanted(QStringLiteral("most copies"), 0, Plan::kMostCopies, mostText));
    // Equal limits are allowed and fix the number of copies. The bot's name is joined on outside
    // the arg calls, so a "%1" in it is left alone.
    if (*least > *most)
        return fail(
            line,
            what + QStringLiteral("least copies %1 are more than most copies %2").arg(*least).arg(*most));
    limits.least = *least;
    limits.most = *most;
    // Unlike keys, names are compared with their case, so "Alpha" and "alpha" are two bots. Only
    // lines that passed the checks above are stored, so a faulty line does not make a later one a
    // repeat.
    for (const PlanLimits &earlier : m_rounds[m_round].limits)
        if (earlier.bot == limits.bot)
            return fail(line, what + QStringLiteral("is given twice in %1 (first on line %2)")
                                         .arg(sectionName())
                                         .arg(earlier.line));
    m_rounds[m_round].limits.push_back(limits);
    return true;
}

bool PlanReader::finish()
{
    // Gives each round its default of one game first. With rounds = 3 and only [round2] in the
    // file, index 1 is overwritten and the other two keep the default.
    plan.roundPlans.assign(static_cast<size_t>(plan.rounds), PlanRound());
    for (const auto &[number, round] : m_rounds) {
        if (number <= plan.rounds)
            plan.roundPlans[static_cast<size_t>(number - 1)] = round;
        else if (!m_roundsUnknown)
            fail(m_roundLines[number], QStringLiteral("[round%1] is past the last round: rounds = %2 in "
                                                      "[tournament]")
                                           .arg(number)
                                           .arg(plan.rounds));
    }
    // Judges the whole file: errors noted by readLine count as well as those found here.
    return errors.empty();
}

QString yesNo(bool choice)
{
    return choice ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

std::optional<Plan> readPlan(const QString &text, QString *error)
{
    PlanReader reader;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The result of each line is ignored on purpose, as the reader keeps the errors and goes on.
    // Line numbers start at 1, as an editor shows them.
    for (int i = 0; i < lines.size(); ++i)
        reader.readLine(i + 1, lines.at(i));
    if (!reader.finish()) {
        *error = reader.errorText();
        return std::nullopt;
    }
    return reader.plan;
}

QString planText(const Plan &plan)
{
    QStringList lines = {QStringLiteral("; Rokal tournament plan"), QStringLiteral("[tournament]")};
    if (!plan.name.isEmpty())
        lines << QStringLiteral("name = ") + plan.name;
    if (!plan.address.isEmpty())
        lines << QStringLiteral("address = ") + plan.address;
    if (plan.port)
        lines << QStringLiteral("port = %1").arg(*plan.port);
    lines << QStringLiteral("rounds = %1").arg(plan.rounds)
          << QStringLiteral("logCenters = ") + yesNo(plan.logCentres)
          << QStringLiteral("logMoves = ") + yesNo(plan.logMoves);
    // One game at a time needs no line, so such plans read as they always did.
    if (plan.gamesAtOnce > 1)
        lines << QStringLiteral("gamesAtOnce = %1").arg(plan.gamesAtOnce);
    if (!plan.records.isEmpty())
        lines << QStringLiteral("records = ") + plan.records;
    // A switch that holds no choice gets no line, so reading the text again leaves it without one.
    // A choice of no is written out.
    for (const SwitchKey &switchKey : kSwitchKeys)
        if (const std::optional<bool> choice = plan.*(switchKey.field))
            lines << QLatin1String(switchKey.key) + QStringLiteral(" = ") + yesNo(*choice);
    for (size_t i = 0; i < plan.roundPlans.size(); ++i) {
        const PlanRound &round = plan.roundPlans[i];
        // The blank line sets the sections apart and is skipped on reading. The heading counts
        // from 1 where the index counts from 0.
        lines << QString() << QStringLiteral("[round%1]").arg(i + 1)
              << QStringLiteral("games = %1").arg(round.games);
        for (const PlanLimits &limits : round.limits)
            // One pass: a name holding "%1" must not take the numbers' places.
            lines << QStringLiteral("bot = %1, %2, %3")
                         .arg(limits.bot, QString::number(limits.least), QString::number(limits.most));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<Plan> readPlanFile(const QString &path, QString *error)
{
    const std::optional<QByteArray> text =
        readSmallFile(path, kLargestSettingsFile, QStringLiteral("plan"), error);
    if (!text)
        return std::nullopt;
    // Kept apart from *error so that the path can be put in front. With several lines at fault the
    // path stands once, before the first.
    QString why;
    std::optional<Plan> plan = readPlan(QString::fromUtf8(*text), &why);
    if (!plan)
        *error = path + QStringLiteral(": ") + why;
    return plan;
}

bool writePlanFile(const QString &path, const Plan &plan, QString *error)
{
    QString why;
    if (saveWholeFile(path, planText(plan).toUtf8(), &why))
        return true;
    *error = QStringLiteral("cannot write the plan %1: %2").arg(path, why);
    return false;
}
