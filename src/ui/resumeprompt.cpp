#include "ui/resumeprompt.h"

#include "runner/records/resumecheck.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

ResumePrompt::ResumePrompt(QWidget *window, Confirmed confirmed)
    : QObject(window), m_window(window), m_confirmed(std::move(confirmed))
{}

void ResumePrompt::ask(const QString &folder)
{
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
    QMessageBox *box =
        question(QStringLiteral("Resume the tournament in %1?").arg(QDir::toNativeSeparators(folder)),
                 point.description());
    QPushButton *resume = box->addButton(QStringLiteral("Resume"), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(resume);
    connect(resume, &QPushButton::clicked, this, [this, folder, point] { m_confirmed(folder, point); });
    box->open();
}

void ResumePrompt::askToDrop(const QString &folder, const FolderCheck &found)
{
    QMessageBox *box =
        question(found.problem + QLatin1Char('.'),
                 QStringLiteral("The interruption cut it off. Drop just that line and go on?"));
    QPushButton *drop = box->addButton(QStringLiteral("Drop the Line"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    connect(drop, &QPushButton::clicked, this, [this, folder, files = found.cutFiles] {
        QString error;
        for (const QString &name : files) {
            if (!dropCutLine(QDir(folder).filePath(name), &error)) {
                refuse(folder, error);
                return;
            }
            m_dropped = true;
        }
        check(folder);
    });
    box->open();
}

void ResumePrompt::refuse(const QString &folder, const QString &problem)
{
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
    auto *box = new QMessageBox(m_window);
    box->setObjectName(QStringLiteral("msgResume"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Resume Tournament"));
    box->setIcon(QMessageBox::Question);
    box->setText(text);
    box->setInformativeText(detail);
    return box;
}
