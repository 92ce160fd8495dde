#pragma once

#include "model/settingsstore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A settings store held as the text of one INI file: sections in the order they were first
// saved, each with its keys in that order, one "key=value" line each. A value keeps every
// character: a backslash, a carriage return and a line feed are written as \\, \r and \n.
class IniDocument : public SettingsStore
{
public:
    QString read(const QString &section, const QString &key, const QString &defaultValue) const override;
    void save(const QString &section, const QString &key, const QString &value) override;
    bool contains(const QString &section, const QString &key) const;
    // The sections' names in the document's order.
    QStringList sectionNames() const;

    // UTF-8 text with lines ended by CR LF.
    QByteArray text() const;
    // The document that text() wrote; empty, with the reason, for anything else.
    static std::optional<IniDocument> parse(const QByteArray &bytes, QString *error);

private:
    struct Section
    {
        QString name;
        QList<std::pair<QString, QString>> values;
    };
    Section *find(const QString &section);
    const Section *find(const QString &section) const;

    QList<Section> m_sections;
};
