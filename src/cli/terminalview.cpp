#include "cli/terminalview.h"

#include "model/setup.h"

QString TerminalView::firstRowBotId() const
{
    // The window's first grid row holds the bot with Ordinal 1.
    for (const auto &bot : m_setup.objBots)
        if (bot->Ordinal() == 1)
            return bot->ID();
    return QString();
}

void TerminalView::setStatus(int panel, const QString &text)
{
    if (panel >= 1 && panel <= static_cast<int>(m_status.size()))
        m_status.at(static_cast<size_t>(panel - 1)) = text;
}

void TerminalView::EnableControls(bool bEnabled)
{
    // The set-up opens again only when the tournament is over or was refused.
    if (bEnabled)
        Q_EMIT idle();
}

QString TerminalView::status(int panel) const
{
    if (panel < 1 || panel > static_cast<int>(m_status.size()))
        return QString();
    return m_status.at(static_cast<size_t>(panel - 1));
}
