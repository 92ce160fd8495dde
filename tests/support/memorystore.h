/*
 * Keeps settings in a public map under section/key, where a test can seed or inspect them
 * directly.
 */
#pragma once

#include "model/settingsstore.h"

#include <QMap>

// A settings store held in memory.
class MemoryStore : public SettingsStore
{
public:
    QString read(const QString &section, const QString &key, const QString &defaultValue) const override
    {
        return values.value(section + QLatin1Char('/') + key, defaultValue);
    }
    void save(const QString &section, const QString &key, const QString &value) override
    {
        // Saving the same section and key again replaces the earlier value.
        values.insert(section + QLatin1Char('/') + key, value);
    }

    QMap<QString, QString> values;
};
