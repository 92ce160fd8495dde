/*
 * A line edit for whole numbers that refuses other typed characters and steps by arrow key or
 * wheel. The bounds and the stepping come from the attached UpDown, which correct and number need.
 */
#include "ui/wholenumberbox.h"

#include "model/wholenumber.h"
#include "ui/updown.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

bool isTypedCharacter(const QString &text)
{
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

WholeNumberBox::WholeNumberBox(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void WholeNumberBox::correct()
{
    const QString corrected = correctedWholeNumber(text(), m_upDown->Min(), m_upDown->Max());
    // Setting the text moves the cursor and clears the undo history, so text that is already right
    // is left alone.
    if (corrected != text())
        setText(corrected);
}

qint64 WholeNumberBox::number() const
{
    return wholeNumberWithin(text(), m_upDown->Min(), m_upDown->Max());
}

void WholeNumberBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->accept();
        step(event->key() == Qt::Key_Up ? +1 : -1);
        return;
    }
    const QString typed = event->text();
    const bool digit =
        typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
    // Only printable characters are refused; Backspace, Enter and Ctrl shortcuts carry no
    // printable text and reach the line edit.
    if (isTypedCharacter(typed) && !digit) {
        event->accept();
        QApplication::beep();
        Q_EMIT keyRefused();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void WholeNumberBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Selecting now would be undone by the mouse press that follows, so it waits for the release.
    if (event->reason() == Qt::MouseFocusReason)
        m_selectAfterClick = true;
    else if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

void WholeNumberBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A selection the user dragged with the same click is kept.
    if (m_selectAfterClick && !hasSelectedText())
        selectAll();
    m_selectAfterClick = false;
}

void WholeNumberBox::wheelEvent(QWheelEvent *event)
{
    const int notches = event->angleDelta().y();
    // A purely sideways scroll has no vertical part and is left to the base class.
    if (notches == 0 || !m_upDown) {
        QLineEdit::wheelEvent(event);
        return;
    }
    event->accept();
    step(notches > 0 ? +1 : -1);
}

void WholeNumberBox::step(int direction)
{
    if (!m_upDown)
        return;
    if (direction > 0)
        m_upDown->stepUp();
    else
        m_upDown->stepDown();
    // As after the spin button: the next digit typed replaces the number.
    if (hasFocus())
        selectAll();
}
