#include "ui/statuspanels.h"

#include <QLabel>

namespace {

constexpr std::array<int, StatusPanels::kPanels> kWidths = {133, 133, 96, 133, 96};

} // namespace

StatusPanels::StatusPanels(QWidget *parent) : QFrame(parent)
{
    int left = 0;
    for (int i = 0; i < kPanels; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setIndent(3);
        panel->setGeometry(left, 2, kWidths[static_cast<size_t>(i)] - 2, kHeight - 3);
        left += kWidths[static_cast<size_t>(i)];
        m_panels[static_cast<size_t>(i)] = panel;
    }
}

void StatusPanels::setText(int panel, const QString &text)
{
    m_panels.at(static_cast<size_t>(panel - 1))->setText(text);
}

QString StatusPanels::text(int panel) const
{
    return m_panels.at(static_cast<size_t>(panel - 1))->text();
}
