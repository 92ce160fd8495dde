// The main window loading its set-up from a store full of arbitrary texts: the server, the
// time-outs, the bot count and every bot's fields, shown in the rounds grid.
//
// Input: the texts, separated by NUL bytes, as UTF-8; the window's reads take them in order,
// and once they run out every further read gets its default. The bot count is read from its
// text's first two characters.
#include "model/settingsstore.h"
#include "model/storedlayout.h"
#include "ui/frmrokal.h"

#include <QApplication>
#include <QList>
#include <QTableWidget>

#include <sanitizer/lsan_interface.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

class ArbitraryStore : public SettingsStore
{
public:
    void fill(const QByteArray &texts)
    {
        m_texts = texts.split('\0');
        m_next = 0;
    }

    QString read(const QString &, const QString &key, const QString &defaultValue) const override
    {
        if (m_next >= m_texts.size())
            return defaultValue;
        const QString text = QString::fromUtf8(m_texts.at(m_next++));
        // A count of thousands of bots fills thousands of rows of default bots: the code a
        // count of ninety runs, at a hundred times the cost, which would leave the fuzzer
        // little time for anything else.
        return key == kBotCountKey ? text.left(2) : text;
    }
    void save(const QString &, const QString &, const QString &) override {}

private:
    QList<QByteArray> m_texts;
    mutable qsizetype m_next = 0;
};

ArbitraryStore *store = nullptr;
frmRokal *window = nullptr;

} // namespace

// One window for the whole run: building it costs a hundred times what loading a store into it
// does, and a window that has loaded many stores shows each as a new one would. It is built
// with leak detection off: Qt keeps its font cache in thread storage the leak checker does not
// scan, and what is allocated here (the cache above all) counts as reachable, and so does
// everything later hung from it.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    __lsan::ScopedDisabler startAllocations;
    static QApplication application(*argc, *argv);
    static ArbitraryStore emptyStore;
    static frmRokal startWindow(emptyStore);
    store = &emptyStore;
    window = &startWindow;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    store->fill(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    window->load();
    const Setup &setup = window->setup();
    // Whatever was stored, the loaded time-out is a finite number and the grid shows every bot
    // in a row of its own.
    if (!std::isfinite(setup.lTurnTO))
        std::abort();
    const auto *grid = window->findChild<QTableWidget *>(QStringLiteral("fgdRounds"));
    if (!grid || grid->rowCount() != setup.objBots.Count())
        std::abort();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!grid->item(row, 1))
            std::abort();
    // Back to the start set-up, so that what this store made is freed within the run and a
    // run that ends with more memory held than it began with is a leak.
    store->fill(QByteArray());
    window->load();
    return 0;
}
