#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// Points the user-scope INI store at a temporary folder for the life of the object,
// so a test never reads or writes the real user's settings.
class SettingsSandbox
{
public:
    SettingsSandbox() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path()); }

    // The INI file that the store writes: rokal/rokal.ini under the folder.
    QString iniPath() const { return m_dir.path() + QStringLiteral("/rokal/rokal.ini"); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
