#include "ui/wholenumberbox.h"

#include "ui/updown.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Compares a run of decimal digits with a non-negative bound, however many digits there are.
int compareDigits(const QString &digits, qint64 bound)
{
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    const QString significant = digits.mid(first);
    const QString boundText = QString::number(bound);
    if (significant.size() != boundText.size())
        return significant.size() < boundText.size() ? -1 : 1;
    return significant.compare(boundText);
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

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
    // Pasted text may hold anything; only its digits count.
    const QString digits = digitsOf(text());
    QString corrected = text();
    if (digits.isEmpty() || compareDigits(digits, m_upDown->Min()) < 0)
        corrected = QString::number(m_upDown->Min());
    else if (compareDigits(digits, m_upDown->Max()) > 0)
        corrected = QString::number(m_upDown->Max());
    else if (digits != text())
        corrected = digits;
    if (corrected != text())
        setText(corrected);
}

qint64 WholeNumberBox::number() const
{
    const QString digits = digitsOf(text());
    if (digits.isEmpty() || compareDigits(digits, m_upDown->Min()) < 0)
        return m_upDown->Min();
    if (compareDigits(digits, m_upDown->Max()) > 0)
        return m_upDown->Max();
    return digits.toLongLong();
}

void WholeNumberBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
    if (isTypedCharacter(typed) && !digit) {
        event->accept();
        QApplication::beep();
        Q_EMIT keyRefused();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
