/*
 * Steps through a recorded game and sends the game at each chosen step out through gameChosen. The
 * file dialog and outside callers both load a record through openRecord, which shows step 0; the
 * arrows then move from there. After leave there is no record, and step does nothing until another
 * is opened.
 */
#include "ui/replaybar.h"

#include "ui/formkit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

ReplayBar::ReplayBar(QWidget *parent) : QWidget(parent)
{
    cmdOpenRecord = button(this, "cmdOpenRecord", QStringLiteral("Open Record..."), QRect(0, 0, 89, 25));
    cmdPreviousTurn = button(this, "cmdPreviousTurn", QStringLiteral("<"), QRect(93, 0, 25, 25));
    lblReplayTurn = label(this, "lblReplayTurn", QString(), QRect(120, 4, 88, 17), Qt::AlignCenter);
    cmdNextTurn = button(this, "cmdNextTurn", QStringLiteral(">"), QRect(210, 0, 25, 25));
    connect(cmdOpenRecord, &QPushButton::clicked, this, &ReplayBar::chooseFile);
    connect(cmdPreviousTurn, &QPushButton::clicked, this, [this] { step(-1); });
    connect(cmdNextTurn, &QPushButton::clicked, this, [this] { step(1); });
    leave();
}

bool ReplayBar::openRecord(const QString &path, QString *error)
{
    std::optional<GameReplay> replay = GameReplay::read(path, error);
    if (!replay)
        return false;
    // Replaced only after the new record was read, so a failed attempt keeps the earlier replay.
    m_replay = std::move(replay);
    lblReplayTurn->setToolTip(QFileInfo(path).fileName());
    show(0);
    return true;
}

void ReplayBar::leave()
{
    m_replay.reset();
    lblReplayTurn->clear();
    lblReplayTurn->setToolTip(QString());
    cmdPreviousTurn->setEnabled(false);
    cmdNextTurn->setEnabled(false);
}

void ReplayBar::chooseFile()
{
    const QString games = QDir(m_folder).filePath(QStringLiteral("games"));
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Game Record"),
                                                      QFileInfo::exists(games) ? games : m_folder,
                                                      QStringLiteral("Game records (*.daide)"));
    QString error;
    if (!path.isEmpty() && !openRecord(path, &error))
        lblReplayTurn->setText(QStringLiteral("Not a record"));
    // A cancelled dialog leaves error empty and the tooltip as it was; a failed read puts the
    // reason there.
    lblReplayTurn->setToolTip(error.isEmpty() ? lblReplayTurn->toolTip() : error);
}

void ReplayBar::step(int by)
{
    if (m_replay)
        show(m_step + by);
}

void ReplayBar::show(int step)
{
    const int last = static_cast<int>(m_replay->steps().size()) - 1;
    // With 5 steps the last index is 4, so a step forward from 4 stays at 4 and the next arrow is
    // disabled.
    m_step = std::clamp(step, 0, last);
    lblReplayTurn->setText(m_replay->steps().at(m_step));
    cmdPreviousTurn->setEnabled(m_step > 0);
    cmdNextTurn->setEnabled(m_step < last);
    Q_EMIT gameChosen(m_replay->gameAt(m_step));
}
