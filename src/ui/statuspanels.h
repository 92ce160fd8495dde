#pragma once

#include <QFrame>

#include <array>

class QLabel;

// The status bar: five numbered panels of fixed widths, left to right.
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

private:
    std::array<QLabel *, kPanels> m_panels{};
};
