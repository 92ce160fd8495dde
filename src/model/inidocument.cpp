/*
 * Holds an INI document in memory as sections with their key and value pairs, both in order of
 * first saving, and turns it into UTF-8 bytes and back. Parsing passes each key line to the same
 * save that callers use, so a repeated section is merged and the last value of a repeated key
 * wins. Values are escaped when written and unescaped when parsed, which keeps a value with line
 * breaks on one line.
 */
#include "model/inidocument.h"

#include <QStringList>

namespace {

QString escaped(const QString &value)
{
    QString text;
    for (const QChar c : value) {
        // The backslash itself must be doubled: otherwise a value holding a backslash and an n
        // would read back as a line feed.
        if (c == QLatin1Char('\\'))
            text += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\r'))
            text += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else
            text += c;
    }
    return text;
}

std::optional<QString> unescaped(const QString &text)
{
    QString value;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\')) {
            value += text.at(i);
            continue;
        }
        // Steps on to the character after the backslash; a backslash at the very end has none, and
        // the value is refused.
        if (++i == text.size())
            return std::nullopt;
        const QChar next = text.at(i);
        if (next == QLatin1Char('\\'))
            value += QLatin1Char('\\');
        else if (next == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else if (next == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else
            return std::nullopt;
    }
    return value;
}

} // namespace

QString IniDocument::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *found = find(section))
        for (const auto &[name, value] : found->values)
            if (name == key)
                return value;
    return defaultValue;
}

// Tells a missing key from one stored with an empty value, which read cannot do when the default
// is empty too.
bool IniDocument::contains(const QString &section, const QString &key) const
{
    if (const Section *found = find(section))
        for (const auto &entry : found->values)
            if (entry.first == key)
                return true;
    return false;
}

void IniDocument::save(const QString &section, const QString &key, const QString &value)
{
    Section *found = find(section);
    if (!found) {
        m_sections.append({section, {}});
        // Taken after the append, because growing the list may move its sections.
        found = &m_sections.last();
    }
    for (auto &[name, stored] : found->values) {
        if (name == key) {
            stored = value;
            return;
        }
    }
    found->values.append({key, value});
}

QByteArray IniDocument::text() const
{
    QString text;
    for (const Section &section : m_sections) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        for (const auto &[key, value] : section.values)
            text += key + QLatin1Char('=') + escaped(value) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

std::optional<IniDocument> IniDocument::parse(const QByteArray &bytes, QString *error)
{
    // Each line that text writes ends in CR LF, so bytes without that ending were cut off. No
    // bytes at all make an empty document.
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n")) {
        *error = QStringLiteral("its last line is cut short");
        return std::nullopt;
    }
    IniDocument document;
    QString section;
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // The split leaves an empty piece after the final CR LF, so the walk stops one short of the
    // end: two lines give three pieces.
    for (qsizetype number = 0; number + 1 < lines.size(); ++number) {
        const QString &line = lines.at(number);
        if (line.isEmpty())
            continue;
        // Only the name is remembered here; the section comes into being with its first key, so
        // one without keys is dropped.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The first equals sign divides the line, so a=b=c gives key a and value b=c. A line with
        // an empty key is refused.
        const std::optional<QString> value = equals > 0 ? unescaped(line.mid(equals + 1)) : std::nullopt;
        if (section.isEmpty() || !value) {
            *error = QStringLiteral("line %1 is not a section or a key").arg(number + 1);
            return std::nullopt;
        }
        document.save(section, line.left(equals), *value);
    }
    return document;
}

IniDocument::Section *IniDocument::find(const QString &section)
{
    for (Section &candidate : m_sections)
        if (candidate.name == section)
            return &candidate;
    return nullptr;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names << section.name;
    return names;
}

const IniDocument::Section *IniDocument::find(const QString &section) const
{
    for (const Section &candidate : m_sections)
        if (candidate.name == section)
            return &candidate;
    return nullptr;
}
