#pragma once

#include "model/mendedbots.h"
#include "model/setup.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;
struct FolderCheck;
struct ResumePoint;

// The questions that resuming a tournament folder asks before anything is changed: what the
// resume will do, to be confirmed; why the folder cannot be resumed; or, for a record file
// whose last line is cut short, whether to drop just that line. Each question is a message box
// named "msgResume" that does not block: the answer arrives when a button is pressed.
//
// Where the current settings give a bot of the folder another command line or directory (a bot
// mended since the tournament began), the question shows each difference and offers to resume
// with the current ones, as `rokal-cli --resume FOLDER --settings FILE` does.
class ResumePrompt : public QObject
{
    Q_OBJECT
public:
    // The point to resume from, its bots mended or not; one problems.txt sentence per change taken.
    using Confirmed =
        std::function<void(const QString &folder, const ResumePoint &point, const QStringList &mended)>;
    using CurrentSettings = std::function<Setup()>;

    ResumePrompt(QWidget *window, CurrentSettings current, Confirmed confirmed);

    // Checks the folder and asks the question that fits.
    void ask(const QString &folder);

private:
    void check(const QString &folder);
    void askToResume(const QString &folder, const ResumePoint &point);
    void askToMend(const QString &folder, const ResumePoint &point, const Setup &current,
                   const QList<BotChange> &changes);
    void askToDrop(const QString &folder, const FolderCheck &found);
    void refuse(const QString &folder, const QString &problem);
    QMessageBox *question(const QString &text, const QString &detail);

    QWidget *m_window;
    CurrentSettings m_current;
    Confirmed m_confirmed;
    // A cut line has been dropped since the folder was chosen.
    bool m_dropped = false;
};
