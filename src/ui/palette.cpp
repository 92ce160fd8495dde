#include "ui/palette.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor Colours::face()
{
    return QApplication::palette().color(QPalette::Window);
}

void Colours::fillBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void Colours::fillEntry(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    // The standard grey of disabled text nearly vanishes on light green; during a tournament
    // the locked set-up must still be readable.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(112, 112, 112));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
