/*
 * Walks the line once, building up the current word and appending it to the list at a blank or at
 * the end of the line. Each quoted part is consumed whole in its own branch, so blanks inside it
 * never reach the separator test. A failure fills the optional error text and returns nullopt,
 * dropping the words found so far.
 */
#include "runner/process/commandline.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

bool escapableInDoubleQuotes(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') || c == QLatin1Char('`');
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<QStringList> splitCommandLine(const QString &commandLine, QString *error)
{
    QStringList words;
    QString word;
    // A word exists once any part of it is seen, even an empty pair of quotes.
    bool inWord = false;
    const qsizetype size = commandLine.size();

    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = commandLine[at];
        if (isBlank(c)) {
            if (inWord)
                words.append(word);
            // In a run of blanks inWord is already false from the second one on, so repeated
            // blanks add no empty words.
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == QLatin1Char('\'')) {
            const qsizetype close = commandLine.indexOf(QLatin1Char('\''), at + 1);
            if (close < 0) {
                setError(
                    error,
                    QStringLiteral("unterminated single quote in the command line \"%1\"").arg(commandLine));
                return std::nullopt;
            }
            word += commandLine.mid(at + 1, close - at - 1);
            // Left on the closing quote; the loop's own increment steps past it.
            at = close;
        } else if (c == QLatin1Char('"')) {
            qsizetype next = at + 1;
            for (; next < size && commandLine[next] != QLatin1Char('"'); ++next) {
                // Skips the backslash only before an escapable character: "a\"b" gives a"b and
                // does not end at the inner quote, while "a\nb" keeps its backslash and the n.
                if (commandLine[next] == QLatin1Char('\\') && next + 1 < size &&
                    escapableInDoubleQuotes(commandLine[next + 1]))
                    ++next;
                word += commandLine[next];
            }
            if (next >= size) {
                setError(
                    error,
                    QStringLiteral("unterminated double quote in the command line \"%1\"").arg(commandLine));
                return std::nullopt;
            }
            at = next;
        } else if (c == QLatin1Char('\\') && at + 1 < size) {
            word += commandLine[++at];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.append(word);

    if (words.isEmpty()) {
        setError(error, QStringLiteral("the command line is empty"));
        return std::nullopt;
    }
    return words;
}
