/*
 * Keeps text values in an INI file through QSettings, each under the address section/key. The
 * checked way in is open(): it tests the file's presence and size before any QSettings object
 * exists, then asks the new store whether the parsing went well. Reading and saving share that one
 * QSettings object, so a saved value is what a later read returns.
 */
#include "model/settingsstore.h"

#include "model/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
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

// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::userFile()
{
    // Where QSettings keeps the user scope's rokal/rokal.ini, found without reading it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("rokal/rokal.ini"));
}

std::unique_ptr<IniSettingsStore> IniSettingsStore::open(const QString &path, QString *error)
{
    const QString file = path.isEmpty() ? userFile() : path;
    const QFileInfo info(file);
    // Only a named file has to exist. The user's own may be absent, as on a first run, and every
    // read then gives its default.
    if (!path.isEmpty() && (!info.isFile() || !info.isReadable())) {
        *error = QStringLiteral("cannot read the settings file %1").arg(path);
        return nullptr;
    }
    // Read whole into memory, a file far larger than any settings file would cost its size.
    if (info.exists() && info.size() > kLargestSettingsFile) {
        *error = QStringLiteral("the settings file %1 is larger than %2 bytes, which no settings file is")
                     .arg(QDir::toNativeSeparators(file))
                     .arg(kLargestSettingsFile);
        return nullptr;
    }
    auto store =
        path.isEmpty() ? std::make_unique<IniSettingsStore>() : std::make_unique<IniSettingsStore>(path);
    // Constructing the QSettings has already parsed the file, so the status is known here.
    if (!store->readable()) {
        *error = QStringLiteral("the settings file %1 is not an INI file Rokal can read")
                     .arg(QDir::toNativeSeparators(file));
        return nullptr;
    }
    return store;
}

bool IniSettingsStore::readable() const
{
    return m_settings->status() == QSettings::NoError;
}

QString IniSettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    // An absent key gives an invalid QVariant. A key stored with an empty text is valid and is
    // returned as empty, not as the default.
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
    // Writes out now what QSettings would otherwise hold back until later.
    m_settings->sync();
}
