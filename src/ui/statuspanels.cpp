#include "ui/statuspanels.h"

#include <QLabel>

#include <algorithm>

namespace {

// The longest texts each panel shows, by which its least width is measured: the status of the
// run, the round, the game (with its try, or the games at once and how many are over), the turn (with several
// games at once after the game's tag) and the version.
const std::array<QStringList, StatusPanels::kPanels> kLongestTexts = {{
    {QStringLiteral("Starting Tournament")},
    {QStringLiteral("Tournament Completed"), QStringLiteral("Round 100 of 100")},
    {QStringLiteral("Game  10 of  10 Try 12"), QStringLiteral("Games 4 of 40"),
     QStringLiteral("40 of 40 Games Over")},
    {QStringLiteral("[10:40] Observer Not In"), QStringLiteral("[10:40] Summer 1901")},
    {QStringLiteral("Version 1.10.0")},
}};

// The gap between panels, and the frame and indent around a panel's text.
constexpr int kGap = 2;
constexpr int kIndent = 3;
constexpr int kFrame = 2;

} // namespace

StatusPanels::StatusPanels(QWidget *parent) : QFrame(parent)
{
    for (int i = 0; i < kPanels; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setIndent(kIndent);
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

void StatusPanels::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placePanels();
}

void StatusPanels::placePanels()
{
    std::array<int, kPanels> widths{};
    int needed = 0;
    for (size_t i = 0; i < kPanels; ++i) {
        const QFontMetrics metrics = m_panels.at(i)->fontMetrics();
        for (const QString &text : kLongestTexts.at(i))
            widths.at(i) = std::max(widths.at(i), metrics.horizontalAdvance(text));
        widths.at(i) += 2 * (kIndent + kFrame) + kGap;
        needed += widths.at(i);
    }
    // What is left over goes to the panels in proportion to their needs, the last one taking
    // the rounding, so the panels end at the bar's right edge.
    const int spare = std::max(0, width() - needed);
    int left = 0;
    for (size_t i = 0; i < kPanels; ++i) {
        const bool last = i + 1 == kPanels;
        const int share = last ? std::max(widths.at(i), width() - left)
                               : widths.at(i) + spare * widths.at(i) / std::max(1, needed);
        m_panels.at(i)->setGeometry(left, 2, share - kGap, kHeight - 3);
        left += share;
    }
}
