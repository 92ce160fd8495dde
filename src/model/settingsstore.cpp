#include "model/settingsstore.h"

#include <QSettings>
#include <QStringList>

namespace {

QString address(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

IniSettingsStore::IniSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("rokal"), QStringLiteral("rokal")))
{}

IniSettingsStore::IniSettingsStore(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{}

IniSettingsStore::~IniSettingsStore() = default;

bool IniSettingsStore::readable() const
{
    return m_settings->status() == QSettings::NoError;
}

QString IniSettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QVariant value = m_settings->value(address(section, key));
    if (!value.isValid())
        return defaultValue;
    // A value edited by hand with an unquoted comma reads back as a list; its text is still meant.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void IniSettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(address(section, key), value);
    m_settings->sync();
}
