#pragma once

#include <QColor>

class QWidget;

// The colours of the program's windows.
namespace Colours {

inline const QColor kWindow{0, 0, 128};
inline const QColor kEntry{192, 255, 192};
inline const QColor kPanel{224, 224, 224};

// The standard face of pages, buttons and the status bar.
QColor face();

// Gives a widget a solid background of the colour.
void fillBackground(QWidget *widget, const QColor &colour);
// Gives an entry field (a text box, a list, a grid) the colour behind its text.
void fillEntry(QWidget *widget, const QColor &colour);

} // namespace Colours
