/*
 * Joins a tab bar to a stack of pages, so that choosing a tab brings up the page with the same
 * index. Pages and tabs are added in pairs by addPage, which keeps the indexes equal.
 */
#include "ui/tabcontrol.h"

#include "ui/palette.h"

#include <QFrame>
#include <QStackedWidget>
#include <QTabBar>

TabControl::TabControl(QWidget *parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_pages(new QStackedWidget(this))
{
    Colours::fillBackground(this, Colours::face());
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // The pages cover the whole control, tab row included, and would hide the tabs if they lay
    // above them.
    m_pages->lower();
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

QWidget *TabControl::addPage(const QString &caption, const QString &objectName)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    Colours::fillBackground(page, Colours::face());
    // The page's frame starts under the tab row; the controls are placed over the whole page.
    auto *frame = new QFrame(page);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->lower();
    m_frames.append(frame);
    // The page goes in before its tab, because the first tab added becomes current at once and its
    // signal selects page 0.
    m_pages->addWidget(page);
    m_tabs->addTab(caption);
    m_tabs->raise();
    placeFrames();
    return page;
}

int TabControl::currentIndex() const
{
    return m_tabs->currentIndex();
}

void TabControl::setCurrentIndex(int index)
{
    m_tabs->setCurrentIndex(index);
}

void TabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tabs->setGeometry(2, 0, width() - 4, m_tabs->sizeHint().height());
    m_pages->setGeometry(0, 0, width(), height());
    placeFrames();
}

void TabControl::placeFrames()
{
    // Starts one pixel above the tab row's lower edge, so the tabs overlap the frame's top line.
    const int frameTop = m_tabs->sizeHint().height() - 1;
    for (QFrame *frame : std::as_const(m_frames))
        frame->setGeometry(0, frameTop, width(), height() - frameTop);
}
