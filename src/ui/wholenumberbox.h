#pragma once

#include <QLineEdit>

class UpDown;

// A box for a whole number between the bounds of its spin button. Only digits and
// backspace are typed into it; any other character is refused with the system beep.
// Like other number boxes of the desktop, clicking or tabbing into it selects its text, so
// that what is typed replaces the number, and Up, Down and the mouse wheel step it.
// Every change of the text is reported through textChanged at once; the owner's
// handling calls correct(), which may set the text again and so nest a second
// handling of the corrected text inside the first.
class WholeNumberBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit WholeNumberBox(QWidget *parent = nullptr);

    void attach(UpDown *upDown) { m_upDown = upDown; }
    UpDown *upDown() const { return m_upDown; }

    // Puts the text within the bounds: empty or below becomes the lower bound, above
    // the upper bound; a text within them stays exactly as typed ("007").
    void correct();
    // The number the text spells, read within the bounds.
    qint64 number() const;

Q_SIGNALS:
    // A typed character was refused (the beep sounded).
    void keyRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void step(int direction);

    UpDown *m_upDown = nullptr;
    // Focus came with a click: the text is selected once the click is over, unless the
    // click itself dragged a selection.
    bool m_selectAfterClick = false;
};
