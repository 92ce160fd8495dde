#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;
struct FolderCheck;
struct ResumePoint;

// The questions that resuming a tournament folder asks before anything is changed: what the
// resume will do, to be confirmed; why the folder cannot be resumed; or, for a record file
// whose last line is cut short, whether to drop just that line. Each question is a message box
// named "msgResume" that does not block: the answer arrives when a button is pressed.
class ResumePrompt : public QObject
{
    Q_OBJECT
public:
    using Confirmed = std::function<void(const QString &folder, const ResumePoint &point)>;

    ResumePrompt(QWidget *window, Confirmed confirmed);

    // Checks the folder and asks the question that fits.
    void ask(const QString &folder);

private:
    void check(const QString &folder);
    void askToResume(const QString &folder, const ResumePoint &point);
    void askToDrop(const QString &folder, const FolderCheck &found);
    void refuse(const QString &folder, const QString &problem);
    QMessageBox *question(const QString &text, const QString &detail);

    QWidget *m_window;
    Confirmed m_confirmed;
    // A cut line has been dropped since the folder was chosen.
    bool m_dropped = false;
};
