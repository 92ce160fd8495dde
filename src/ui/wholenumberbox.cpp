#include "ui/wholenumberbox.h"

#include "model/wholenumber.h"
#include "ui/updown.h"

#include <QApplication>
#include <QKeyEvent>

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
    if (corrected != text())
        setText(corrected);
}

qint64 WholeNumberBox::number() const
{
    return wholeNumberWithin(text(), m_upDown->Min(), m_upDown->Max());
}

void WholeNumberBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool digit =
        typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
    if (isTypedCharacter(typed) && !digit) {
        event->accept();
        QApplication::beep();
        Q_EMIT keyRefused();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
