#pragma once

#include "model/settingsstore.h"
#include "support/settingssandbox.h"
#include "ui/frmrokal.h"

#include <QStringList>
#include <QTableWidget>
#include <QTest>

#include <memory>

// A main window over a temporary settings store, with helpers to find its controls by name.
class WindowFixture
{
public:
    WindowFixture()
        : m_store(std::make_unique<IniSettingsStore>()), window(std::make_unique<frmRokal>(*m_store))
    {
        window->show();
    }

    // The INI file the window's store writes.
    QString iniPath() const { return m_sandbox.iniPath(); }
    // The settings the window stores, as the Configuration dialog leaves them.
    SettingsStore &store() const { return *m_store; }

    // Closes the window, as the operator ends the program, and opens it afresh over the same file.
    void reopen()
    {
        window->close();
        window.reset();
        m_store = std::make_unique<IniSettingsStore>();
        window = std::make_unique<frmRokal>(*m_store);
        window->show();
    }

    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

private:
    SettingsSandbox m_sandbox;
    std::unique_ptr<IniSettingsStore> m_store;

public:
    std::unique_ptr<frmRokal> window;
};

// The texts of one column of a table, from the top row down.
inline QStringList columnTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, column)->text());
    return texts;
}
