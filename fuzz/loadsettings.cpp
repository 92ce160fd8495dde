// The main window loading its set-up from a store full of arbitrary texts: the server, the
// time-outs, the bot count and every bot's fields, shown in the rounds grid.
//
// Input: the texts, separated by NUL bytes, as UTF-8; the window's reads take them in order,
// and once they run out every further read gets its default.
#include "model/settingsstore.h"
#include "ui/frmrokal.h"

#include <QApplication>
#include <QList>
#include <QTableWidget>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

class ArbitraryStore : public SettingsStore
{
public:
    explicit ArbitraryStore(const QByteArray &texts) : m_texts(texts.split('\0')) {}

    QString read(const QString &, const QString &, const QString &defaultValue) const override
    {
        if (m_next >= m_texts.size())
            return defaultValue;
        return QString::fromUtf8(m_texts.at(m_next++));
    }
    void save(const QString &, const QString &, const QString &) override {}

private:
    QList<QByteArray> m_texts;
    mutable qsizetype m_next = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ArbitraryStore store(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    frmRokal window(store);
    const Setup &setup = window.setup();
    // Whatever was stored, the loaded time-out is a finite number and the grid shows every bot
    // in a row of its own.
    if (!std::isfinite(setup.lTurnTO))
        std::abort();
    const auto *grid = window.findChild<QTableWidget *>(QStringLiteral("fgdRounds"));
    if (!grid || grid->rowCount() != setup.objBots.Count())
        std::abort();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!grid->item(row, 1))
            std::abort();
    return 0;
}
