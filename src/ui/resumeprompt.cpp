/*
 * Checks a tournament folder and asks the question its state calls for. A folder with a resume
 * point leads to a confirmation, one with cut files to an offer to drop the cut lines, and any
 * other to a refusal. The boxes do not block, so the work goes on in the handlers of their
 * buttons. Dropping lines runs the check again, so one answer can lead to another question. The
 * caller's callback runs only when a resuming button is pressed; Cancel calls nothing.
 */
#include "ui/resumeprompt.h"

#include "runner/records/resumecheck.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The differences as a table of bot, setting, the folder's value and the current one.
QString changesTable(const QList<BotChange> &changes)
{
    QString rows;
    // The bot's name and both values are escaped, as a < or & in them would be read as markup.
    // Passing all four to one arg() call also keeps a %1 inside a command line from being taken
    // for a marker.
    for (const BotChange &change : changes)
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(change.bot.toHtmlEscaped(), change.fieldName(), change.before.toHtmlEscaped(),
                         change.after.toHtmlEscaped());
    return QStringLiteral("<table cellspacing=\"4\"><tr><th align=\"left\">Bot</th><th align=\"left\">"
                          "Setting</th><th align=\"left\">Started with</th><th align=\"left\">Current"
                          "</th></tr>%1</table>")
        .arg(rows);
}

} // namespace

ResumePrompt::ResumePrompt(QWidget *window, CurrentSettings current, Confirmed confirmed)
    : QObject(window), m_window(window), m_current(std::move(current)), m_confirmed(std::move(confirmed))
{}

void ResumePrompt::ask(const QString &folder)
{
    // Reset here and not in check, which runs again after a drop, when refuse must still know that
    // a line has gone.
    m_dropped = false;
    check(folder);
}

void ResumePrompt::check(const QString &folder)
{
    const FolderCheck check = checkTournamentFolder(folder);
    if (check.point)
        askToResume(folder, *check.point);
    else if (!check.cutFiles.isEmpty())
        askToDrop(folder, check);
    else
        refuse(folder, check.problem);
}

void ResumePrompt::askToResume(const QString &folder, const ResumePoint &point)
{
    // The settings are fetched when the question is asked, and this same copy is later used for
    // mending, so what is applied is what the table showed.
    const Setup current = m_current();
    if (const QList<BotChange> changes = botChanges(point.ini.setup, current); !changes.isEmpty()) {
        askToMend(folder, point, current, changes);
        return;
    }
    QMessageBox *box =
        question(QStringLiteral("Resume the tournament in %1?").arg(QDir::toNativeSeparators(folder)),
                 point.description());
    QPushButton *resume = box->addButton(QStringLiteral("Resume"), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(resume);
    // The handler runs after this method has returned, so it holds its own copies of the folder
    // and the point. The empty list means that no bot was mended.
    connect(resume, &QPushButton::clicked, this, [this, folder, point] { m_confirmed(folder, point, {}); });
    box->open();
}

void ResumePrompt::askToMend(const QString &folder, const ResumePoint &point, const Setup &current,
                             const QList<BotChange> &changes)
{
    // The path is escaped because the box is set to rich text below.
    QMessageBox *box = question(
        QStringLiteral("Resume the tournament in %1?").arg(QDir::toNativeSeparators(folder)).toHtmlEscaped(),
        QStringLiteral("<p>%1</p><p>The current settings give these bots another command line or "
                       "directory than the tournament began with:</p>%2")
            .arg(point.description().toHtmlEscaped(), changesTable(changes)));
    box->setTextFormat(Qt::RichText);
    QPushButton *mend = box->addButton(QStringLiteral("Use the Current Ones"), QMessageBox::AcceptRole);
    QPushButton *keep = box->addButton(QStringLiteral("Keep the Folder's"), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(mend);
    // The point's bots were read from the folder for this question alone: the one answer given
    // may change them.
    connect(mend, &QPushButton::clicked, this, [this, folder, point, current] {
        // Captured values are const in the handler, and mendBots changes the set-up it is given,
        // so it works on a copy.
        ResumePoint mended = point;
        const QStringList sentences = mendBots(mended.ini.setup, current);
        m_confirmed(folder, mended, sentences);
    });
    connect(keep, &QPushButton::clicked, this, [this, folder, point] { m_confirmed(folder, point, {}); });
    box->open();
}

void ResumePrompt::askToDrop(const QString &folder, const FolderCheck &found)
{
    QMessageBox *box =
        question(found.problem + QLatin1Char('.'),
                 QStringLiteral("The interruption cut it off. Drop just that line and go on?"));
    QPushButton *drop = box->addButton(QStringLiteral("Drop the Line"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    // The check's result is gone by the time the button is pressed, so the list of files is copied
    // out of it.
    connect(drop, &QPushButton::clicked, this, [this, folder, files = found.cutFiles] {
        QString error;
        for (const QString &name : files) {
            // Stops at the first failure. If the second of three files fails, the first has
            // already lost its line, m_dropped is set and the refusal says so; the third is left
            // alone.
            if (!dropCutLine(QDir(folder).filePath(name), &error)) {
                refuse(folder, error);
                return;
            }
            m_dropped = true;
        }
        // The folder is judged anew: it may now have a resume point, or show another problem.
        check(folder);
    });
    box->open();
}

void ResumePrompt::refuse(const QString &folder, const QString &problem)
{
    // Also reports a failed drop. The problem text comes without a full stop, so the endings below
    // begin with one.
    QMessageBox *box = question(
        QStringLiteral("The tournament in %1 cannot be resumed.").arg(QDir::toNativeSeparators(folder)),
        problem + (m_dropped ? QStringLiteral(". Only the cut line was dropped.")
                             : QStringLiteral(". Nothing has been changed.")));
    box->setIcon(QMessageBox::Warning);
    box->addButton(QMessageBox::Ok);
    box->open();
}

QMessageBox *ResumePrompt::question(const QString &text, const QString &detail)
{
    // The caller adds the buttons and opens the box. It deletes itself on closing, so no pointer
    // to it is kept.
    auto *box = new QMessageBox(m_window);
    box->setObjectName(QStringLiteral("msgResume"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Resume Tournament"));
    box->setIcon(QMessageBox::Question);
    box->setText(text);
    box->setInformativeText(detail);
    return box;
}
