#pragma once

#include <QFrame>

#include <array>

class QLabel;

// The status bar: five numbered panels, left to right. They share the bar's width: each is
// at least as wide as the longest text it shows, and what is left over is shared among them.
class StatusPanels : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kPanels = 5;
    static constexpr int kHeight = 25;

    explicit StatusPanels(QWidget *parent = nullptr);

    // Panels are numbered from 1.
    void setText(int panel, const QString &text);
    QString text(int panel) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePanels();

    std::array<QLabel *, kPanels> m_panels{};
};
