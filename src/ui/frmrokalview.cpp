// What the main window shows of a running tournament, as its StatusBoard tells it: the status
// bar, the Run button, the pages that follow the games, and the box that says why Run was
// refused or the tournament stopped.
#include "ui/frmrokal.h"

#include "runner/tournament/tournament.h"
#include "ui/botspage.h"
#include "ui/gamepage.h"
#include "ui/problemspage.h"
#include "ui/roundspage.h"
#include "ui/standingspage.h"
#include "ui/statuspanels.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

void frmRokal::runRefused(const TournamentRefusal &refusal)
{
    // What the last tournament left in the status bar and on the Problems page is not this Run's.
    setStatus(3, QString());
    setStatus(4, QString());
    m_problems->clear();
    showReason(QStringLiteral("Run Refused"), refusal.reason);
}

void frmRokal::showReason(const QString &title, const QString &sentence)
{
    // One box at a time, which blocks nothing: the window stays usable to mend what it says.
    if (m_reasonBox)
        m_reasonBox->close();
    m_reasonBox = new QMessageBox(QMessageBox::Warning, title, sentence, QMessageBox::Ok, this);
    m_reasonBox->setObjectName(QStringLiteral("msgReason"));
    m_reasonBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reasonBox->setAttribute(Qt::WA_DeleteOnClose);
    m_reasonBox->setModal(false);
    m_reasonBox->show();
}

void frmRokal::EnableControls(bool bEnabled)
{
    const QList<QWidget *> controls = {txtName,
                                       txtIP,
                                       txtPort,
                                       txtRounds,
                                       udRounds,
                                       txtGamesAtOnce,
                                       udGamesAtOnce,
                                       chkCenters,
                                       chkMoves,
                                       m_rounds->txtMin,
                                       m_rounds->udMin,
                                       m_rounds->txtMax,
                                       m_rounds->udMax,
                                       m_rounds->txtNumGames,
                                       m_rounds->udNumGames,
                                       m_rounds->cmbRound,
                                       m_rounds->cmdLoadPlan,
                                       cmdConfigure,
                                       cmdResume,
                                       txtRecords,
                                       cmdRecords};
    for (QWidget *control : controls)
        control->setEnabled(bEnabled);
}

void frmRokal::setStatus(int panel, const QString &text)
{
    sb->setText(panel, text);
}

QString frmRokal::status(int panel) const
{
    return sb->text(panel);
}

void frmRokal::setRunCaption(const QString &caption)
{
    cmdRun->setText(caption);
}

void frmRokal::setRunEnabled(bool enabled)
{
    cmdRun->setEnabled(enabled);
}

void frmRokal::showTournamentFolder(const QString &folder)
{
    sb->setToolTip(QStringLiteral("Tournament folder: ") + QDir::toNativeSeparators(folder));
    m_game->showFolder(folder);
    m_problems->clear();
}

void frmRokal::reportProblem(const QString &line)
{
    m_problems->addProblem(line);
}

void frmRokal::showStandings(const Standings &standings)
{
    m_standings->showStandings(standings);
}

void frmRokal::showStatistics(const Statistics &statistics)
{
    m_standings->showStatistics(statistics);
}

void frmRokal::showBots(const BotsTable &bots)
{
    m_bots->showBots(bots);
}

void frmRokal::showLiveGame(const LiveGame &game)
{
    m_game->showLiveGame(game);
}

void frmRokal::showLiveGames(const QStringList &titles, const QList<LiveGame> &games)
{
    m_game->showLiveGames(titles, games);
}

void frmRokal::showProgress(const TournamentProgress &progress)
{
    m_game->showProgress(progress);
}
