// The main window's set-up kept between runs in the [setup] section, and the set-up of a
// tournament folder that Resume… goes on with.
#include "ui/frmrokal.h"

#include "model/storedlayout.h"
#include "runner/records/resumecheck.h"
#include "runner/records/tournamentfiles.h"
#include "runner/tournament/tournament.h"
#include "ui/resumeprompt.h"
#include "ui/roundspage.h"
#include "ui/wholenumberbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

void frmRokal::restoreSetup()
{
    GeneralSetup general = generalSetup();
    readSetupSection(m_store, general, m_setup);
    applyGeneralSetup(general);
    // Shows the restored games and limits of the selected round, also when the number of
    // rounds, and so the round list, stayed as it was.
    txtRoundsChanged();
}

void frmRokal::applyGeneralSetup(const GeneralSetup &general)
{
    txtName->setText(general.sName);
    txtIP->setText(general.sIP);
    txtPort->setText(general.sPort);
    txtRounds->setText(QString::number(general.iRounds));
    txtGamesAtOnce->setText(QString::number(general.iGamesAtOnce));
    chkCenters->setChecked(general.bLogCenters);
    chkMoves->setChecked(general.bLogMoves);
    txtRecords->setText(general.sRecords);
}

GeneralSetup frmRokal::generalSetup() const
{
    GeneralSetup general;
    general.sName = txtName->text();
    general.sIP = txtIP->text();
    general.sPort = txtPort->text();
    general.iRounds = static_cast<qint32>(txtRounds->number());
    general.iGamesAtOnce = gamesAtOnce();
    general.bLogCenters = logCentresTicked();
    general.bLogMoves = logMovesTicked();
    general.sRecords = recordsFolder();
    return general;
}

TournamentSetup frmRokal::tournamentSetup() const
{
    return TournamentSetup{generalSetup(), m_rounds->firstRowBotId(), {}};
}

void frmRokal::restorePlaces()
{
    restoreGeometry(
        QByteArray::fromBase64(m_store.read(kPlanSection, kWindowPlaceKey, QString()).toLatin1()));
    m_configPlace = QByteArray::fromBase64(m_store.read(kPlanSection, kConfigPlaceKey, QString()).toLatin1());
}

void frmRokal::saveSetup()
{
    // Where the windows stand is kept also while a resumed folder's set-up is shown.
    m_store.save(kPlanSection, kWindowPlaceKey, QString::fromLatin1(saveGeometry().toBase64()));
    if (!m_configPlace.isEmpty())
        m_store.save(kPlanSection, kConfigPlaceKey, QString::fromLatin1(m_configPlace.toBase64()));
    if (m_setupFromFolder)
        return;
    writeSetupSection(m_store, generalSetup(), m_setup);
}

void frmRokal::cmdResumeClick()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Resume Tournament"), recordsShown());
    if (!folder.isEmpty())
        resumeFolder(folder);
}

QString frmRokal::recordsShown() const
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString chosen = chosenRecordsFolder(recordsFolder(), programDir);
    return !chosen.isEmpty() && QFileInfo(chosen).isDir() ? chosen : outputBase(programDir);
}

void frmRokal::cmdRecordsClick()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Records Folder"), recordsShown());
    if (!folder.isEmpty())
        txtRecords->setText(QDir::toNativeSeparators(folder));
}

void frmRokal::resumeFolder(const QString &folder)
{
    if (!m_tournament->running())
        m_resumePrompt->ask(folder);
}

void frmRokal::startResumed(const QString &folder, const ResumePoint &point, const QStringList &mended)
{
    if (m_tournament->running())
        return;
    // The window shows what the tournament goes on with: the folder's set-up, not the stored one.
    saveSetup();
    m_setupFromFolder = true;
    m_setup = point.ini.setup;
    applyGeneralSetup(point.ini.general);
    m_rounds->FillRoundsGrid();
    txtRoundsChanged();
    TournamentSetup setUp = tournamentSetup();
    setUp.mended = mended;
    m_tournament->Resume(folder, point, setUp);
}
