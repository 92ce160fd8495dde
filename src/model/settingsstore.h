#pragma once

#include <QString>

#include <memory>

class QSettings;

// The per-user store of text values addressed by section and key. There is no delete:
// the program never needs one.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString &section, const QString &key, const QString &defaultValue) const = 0;
    virtual void save(const QString &section, const QString &key, const QString &value) = 0;
};

// The store as an INI file in the user's configuration folder: rokal/rokal.ini.
class IniSettingsStore : public SettingsStore
{
public:
    IniSettingsStore();
    // The store in the INI file at path instead.
    explicit IniSettingsStore(const QString &path);
    ~IniSettingsStore() override;

    QString read(const QString &section, const QString &key, const QString &defaultValue) const override;
    void save(const QString &section, const QString &key, const QString &value) override;
    // False when the file exists but could not be read as INI.
    bool readable() const;

    // The store in the INI file at path, or the user's own when path is empty, once the file is
    // found fit to read: a named file must exist, and no file may be larger than any settings
    // file (kLargestSettingsFile), since it would be read whole. Otherwise nothing, the file
    // untouched, and *error says why.
    static std::unique_ptr<IniSettingsStore> open(const QString &path, QString *error);
    // Where the user's own store is kept.
    static QString userFile();

private:
    std::unique_ptr<QSettings> m_settings;
};
