#pragma once

#include <QWidget>

class QFrame;
class QStackedWidget;
class QTabBar;

// Tabs in one row over pages. Each page covers the whole control, so the places of the
// controls on a page count from the control's own top left corner, tab row included.
class TabControl : public QWidget
{
    Q_OBJECT
public:
    explicit TabControl(QWidget *parent = nullptr);

    QWidget *addPage(const QString &caption, const QString &objectName);
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar *tabBar() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFrames();

    QTabBar *m_tabs;
    QList<QFrame *> m_frames;
    QStackedWidget *m_pages;
};
