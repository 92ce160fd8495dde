/*
 * Builds the main window and joins its controls to the tournament it runs. The constructor lays
 * out the controls, makes the tournament and the status board that reports back through the
 * window, and loads the stored set-up last. The bots and the round plan live in m_setup, while the
 * general values live in the boxes of the General page and are gathered by generalSetup when a
 * run, a save or a plan needs them. Changing the number of rounds refills the round list, and
 * bLoading marks the first part of a load, before the store is read.
 */
#include "ui/frmrokal.h"

#include "daide/localip.h"
#include "model/plansetup.h"
#include "model/settingsstore.h"
#include "runner/records/resumecheck.h"
#include "runner/tournament/statusboard.h"
#include "runner/tournament/tournament.h"
#include "ui/botspage.h"
#include "ui/configurationroundtrip.h"
#include "ui/formkit.h"
#include "ui/gamepage.h"
#include "ui/growth.h"
#include "ui/palette.h"
#include "ui/problemspage.h"
#include "ui/resumeprompt.h"
#include "ui/roundspage.h"
#include "ui/standingspage.h"
#include "ui/statuspanels.h"
#include "ui/tabcontrol.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"
#include "ui/windowicon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpSocket>

#include <tuple>

namespace {

// The window's least inner size: the outer 585 pixels less the border, and tall enough that the
// status bar lies under the buttons. Every control has its place at this size.
constexpr QSize kClientSize{579, 424};
// The tab control's pages at the window's least size.
constexpr QSize kPageSize{491, 353};
// The controls under the tab control move down with the window and stay centred under it.
constexpr Growth kUnderTabs{0.5, 1, 0, 0};
// The General page's form stays in the page's middle, its text boxes widening.
constexpr Growth kFormLabel{0.25, 0.5, 0, 0};
// The box's shift and widening add up to the button's shift, 0.25 + 0.5 = 0.75, so the gap between
// them stays: in a page 100 pixels wider the box starts 25 further right and is 50 wider, and the
// button moves 75.
constexpr Growth kFormBox{0.25, 0.5, 0.5, 0};
constexpr Growth kFormButton{0.75, 0.5, 0, 0};
constexpr Growth kFormMiddle{0.5, 0.5, 0, 0};

const QString kPlanFilter = QStringLiteral("Plans (*.ini);;All Files (*)");

} // namespace

frmRokal::frmRokal(SettingsStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("Rokal - Vambrel"));
    setWindowIcon(rokalIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setMinimumSize(kClientSize);
    resize(kClientSize);
    Colours::fillBackground(this, Colours::kWindow);
    useCompactFont(this);
    buildControls();
    ws = new QTcpSocket(this);
    TournamentView &view = *this;
    m_tournament = std::make_unique<Tournament>(m_setup, *ws);
    m_statusBoard = new StatusBoard(*m_tournament, view, this);
    connect(m_tournament.get(), &Tournament::refused, this, &frmRokal::runRefused);
    connect(m_tournament.get(), &Tournament::finished, this, [this](const TournamentOutcome &outcome) {
        if (const QString advice = outcome.advice(); !advice.isEmpty())
            showReason(QStringLiteral("The Tournament Stopped"), advice);
    });
    // The handler uses m_tournament, so this is joined once the tournament exists.
    connect(cmdRun, &QPushButton::clicked, this, &frmRokal::cmdRunClick);
    load();
}

// Defined here, where Tournament is a complete type, as the unique_ptr needs to delete it. Members
// go before QWidget deletes the children, so the tournament is destroyed while the socket it was
// given still exists.
frmRokal::~frmRokal() = default;

void frmRokal::closeEvent(QCloseEvent *event)
{
    // Closing the window ends a running tournament: its processes are stopped and its
    // files closed.
    m_tournament->abandon();
    saveSetup();
    QWidget::closeEvent(event);
}

void frmRokal::buildControls()
{
    SSTab1 = place(new TabControl(this), "SSTab1", QRect(48, 8, 491, 353));
    buildGeneralPage(SSTab1->addPage(QStringLiteral("General"), QStringLiteral("General")));
    m_rounds = fillPage(new RoundsPage(m_setup, bLoading, addPage("Rounds")));
    m_standings = fillPage(new StandingsPage(addPage("Standings")));
    m_game = fillPage(new GamePage(addPage("Game")));
    m_problems = fillPage(new ProblemsPage(addPage("Problems")));
    m_bots = fillPage(new BotsPage(addPage("Bots")));
    SSTab1->setCurrentIndex(0);

    cmdRun = button(this, "cmdRun", QStringLiteral("Run"), QRect(152, 368, 81, 25));
    // Starts disabled; a name that is not blank enables it through txtNameChanged.
    cmdRun->setEnabled(false);
    cmdConfigure = button(this, "cmdConfigure", QStringLiteral("Configuration"), QRect(344, 368, 81, 25));

    sb = place(
        new StatusPanels(this), "sb",
        QRect(0, kClientSize.height() - StatusPanels::kHeight, kClientSize.width(), StatusPanels::kHeight));
    Colours::fillBackground(sb, Colours::face());
    sb->setText(1, QStringLiteral("Idle"));
    sb->setText(2, QStringLiteral("No Game In Progress"));

    auto *places = new GrowingPlaces(this, kClientSize);
    places->follow(SSTab1, Grow::kFill);
    places->follow({cmdRun, cmdConfigure}, kUnderTabs);
    places->follow(sb, Grow::kDownWide);

    connect(cmdConfigure, &QPushButton::clicked, this, &frmRokal::cmdConfigureClick);
    connect(cmdResume, &QPushButton::clicked, this, &frmRokal::cmdResumeClick);
    connect(cmdRecords, &QPushButton::clicked, this, &frmRokal::cmdRecordsClick);
    // The prompt works on the window through two callbacks: the first gives it the stored
    // settings, the second starts the resumed tournament.
    m_resumePrompt = new ResumePrompt(
        this,
        [this] {
            // The stored settings, also while a resumed folder's set-up is shown.
            Setup stored;
            readStoredSettings(m_store, stored);
            return stored;
        },
        [this](const QString &folder, const ResumePoint &point, const QStringList &mended) {
            startResumed(folder, point, mended);
        });
    connect(m_rounds->cmdSavePlan, &QPushButton::clicked, this, &frmRokal::cmdSavePlanClick);
    connect(m_rounds->cmdLoadPlan, &QPushButton::clicked, this, &frmRokal::cmdLoadPlanClick);
    // Joined after the pages are built: numberBox already sets txtRounds to 1 during building, and
    // txtRoundsChanged would then reach for m_rounds before it exists.
    connect(txtName, &QLineEdit::textChanged, this, &frmRokal::txtNameChanged);
    connect(txtRounds, &QLineEdit::textChanged, this, &frmRokal::txtRoundsChanged);
}

QWidget *frmRokal::addPage(const char *caption)
{
    return SSTab1->addPage(QLatin1String(caption), QLatin1String(caption));
}

template <typename Page> Page *frmRokal::fillPage(Page *page)
{
    page->setGeometry(QRect(QPoint(0, 0), kPageSize));
    (new GrowingPlaces(page->parentWidget(), kPageSize))->follow(page, Grow::kFill);
    return page;
}

void frmRokal::buildGeneralPage(QWidget *page)
{
    // Above the name, in the page's free top: where the tournament folders are made.
    label(page, "lblRecords", QStringLiteral("Records Folder"), QRect(80, 48, 97, 21));
    txtRecords = entryBox(page, "txtRecords", QRect(224, 48, 137, 21));
    txtRecords->setPlaceholderText(QStringLiteral("the program's folder"));
    txtRecords->setToolTip(QStringLiteral("Where the tournament folders are made; empty for the program's "
                                          "folder, a relative folder is taken from there"));
    cmdRecords = button(page, "cmdRecords", QStringLiteral("Choose\u2026"), QRect(376, 46, 81, 25));
    label(page, "Label4", QStringLiteral("Tournament Name"), QRect(80, 80, 97, 21));
    txtName = entryBox(page, "txtName", QRect(224, 80, 137, 21));
    // Beside the name, in the page's free right-hand margin: the name of a resumed tournament
    // is the folder's.
    cmdResume = button(page, "cmdResume", QStringLiteral("Resume\u2026"), QRect(376, 78, 81, 25));
    label(page, "Label2", QStringLiteral("Server IP Address"), QRect(80, 112, 105, 21));
    txtIP = entryBox(page, "txtIP", QRect(224, 112, 137, 21));
    label(page, "Label3", QStringLiteral("Server Port"), QRect(80, 144, 81, 21));
    txtPort = entryBox(page, "txtPort", QRect(224, 144, 137, 21));
    // A starting value: restoreSetup passes the box's text to readSetupSection along with the
    // other general values, and puts back what comes out.
    txtPort->setText(QStringLiteral("16713"));
    label(page, "Label5", QStringLiteral("Number of Rounds"), QRect(88, 192, 97, 17));

    std::tie(txtRounds, udRounds) =
        numberBox(page, "txtRounds", "udRounds", QRect(224, 192, 105, 19), 1, 100);
    label(page, "Label7", QStringLiteral("Games at once"), QRect(80, 168, 121, 19));
    std::tie(txtGamesAtOnce, udGamesAtOnce) =
        numberBox(page, "txtGamesAtOnce", "udGamesAtOnce", QRect(224, 168, 105, 19), 1, mostGamesAtOnce());
    // txtRounds needs no such connection, as txtRoundsChanged corrects it itself.
    connect(txtGamesAtOnce, &QLineEdit::textChanged, txtGamesAtOnce, &WholeNumberBox::correct);

    Frame1 = place(new QGroupBox(QStringLiteral("Logging"), page), "Frame1", QRect(128, 232, 225, 97));
    Colours::fillBackground(Frame1, Colours::kPanel);
    // The check boxes are children of the frame, so their places count from its corner: (40, 24)
    // here is (168, 256) on the page. They move with the frame, which is why the frame alone is
    // followed below.
    chkCenters = place(new QCheckBox(QStringLiteral("Log Center Ownership"), Frame1), "chkCenters",
                       QRect(40, 24, 145, 17));
    chkMoves = place(new QCheckBox(QStringLiteral("Log Movement Results"), Frame1), "chkMoves",
                     QRect(40, 56, 145, 17));

    auto *places = new GrowingPlaces(page, kPageSize);
    // No member keeps these captions, so they are found by the object names given above; a name
    // changed there must change here, or findChild returns null.
    for (const char *name : {"lblRecords", "Label4", "Label2", "Label3", "Label5", "Label7"})
        places->follow(page->findChild<QLabel *>(QLatin1String(name)), kFormLabel);
    places->follow({txtRecords, txtName, txtIP, txtPort}, kFormBox);
    places->follow(cmdRecords, kFormButton);
    // These move without widening, so each spin button stays joined to the right edge of its box.
    places->follow({txtRounds, udRounds, txtGamesAtOnce, udGamesAtOnce}, kFormLabel);
    places->follow(cmdResume, kFormButton);
    places->follow(Frame1, kFormMiddle);
}

void frmRokal::load()
{
    bLoading = true;
    setStatus(5, QStringLiteral("Version %1.%2.%3")
                     .arg(ROKAL_VERSION_MAJOR)
                     .arg(ROKAL_VERSION_MINOR)
                     .arg(ROKAL_VERSION_PATCH));
    // Starts from a blank set-up, as load can run again in the same window and the earlier set-up
    // is not to show through.
    m_setup = Setup();
    // Set before restoreSetup, which takes the boxes' present texts as its starting values, so the
    // stored section is read over this address.
    txtIP->setText(LocalIP());
    // Called outright because textChanged is not sent when the text stays the same.
    txtRoundsChanged();
    bLoading = false;
    LoadSettings();
    restoreSetup();
    restorePlaces();
    m_rounds->enterCell();
}

void frmRokal::LoadSettings()
{
    readStoredSettings(m_store, m_setup);
    m_rounds->setUpGrid();
    m_rounds->FillRoundsGrid();
}

void frmRokal::cmdRunClick()
{
    // The set-up is kept as it is run; Pause and Continue change nothing of it.
    if (!m_tournament->running())
        saveSetup();
    // The same button pauses and continues, so the present set-up is gathered and passed on each
    // press, running or not.
    m_tournament->cmdRunClick(tournamentSetup());
}

void frmRokal::txtNameChanged()
{
    cmdRun->setEnabled(!txtName->text().trimmed().isEmpty());
}

void frmRokal::txtRoundsChanged()
{
    // The selected round is read before the list is refilled, so that it can be selected again.
    const int remembered = m_rounds->cmbRound->currentIndex();
    txtRounds->correct();
    const int count = static_cast<int>(txtRounds->number());
    // The selection stays if it still fits, else the first round is taken: with 5 rounds index 3
    // stays, index 7 is past the last index 4 and becomes 0, and -1, no selection, becomes 0 too.
    m_rounds->fillRoundList(count, remembered > count - 1 || remembered < 0 ? 0 : remembered);
}

void frmRokal::cmdConfigureClick()
{
    if (runConfigurationRoundTrip(this, m_setup, m_store, m_configPlace,
                                  GamePlace{txtIP->text().trimmed(), txtPort->text().trimmed()})) {
        // The bots' sections may have been renumbered: their limits follow them at once. The
        // bots are the stored ones again, even after a resumed folder's.
        m_setupFromFolder = false;
        // The flag has to be cleared first, since saveSetup returns before writing [setup] while
        // it is set.
        saveSetup();
        m_rounds->FillRoundsGrid();
        // The rows may have moved under the current row: show the bot that stands there now.
        m_rounds->enterCell();
    }
}

void frmRokal::cmdSavePlanClick()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Plan"), QString(), kPlanFilter);
    if (path.isEmpty())
        return;
    QString error;
    // The plan is taken from the boxes as they stand, saved or not. A failed planOfSetup skips the
    // writing, and either failure ends in the same warning below.
    const std::optional<Plan> plan = planOfSetup(generalSetup(), m_setup, &error);
    if (plan && writePlanFile(path, *plan, &error))
        return;
    QMessageBox::warning(this, QStringLiteral("Save Plan"), error);
}

void frmRokal::cmdLoadPlanClick()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Plan"), QString(), kPlanFilter);
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<Plan> plan = readPlanFile(path, &error);
    // A file that cannot be read is not applied; either failure stops here, before the General
    // page is touched.
    if (!plan || !applyPlan(*plan, m_setup, &error)) {
        QMessageBox::warning(this, QStringLiteral("Load Plan"), error);
        return;
    }
    // Starts from the window's present values, so whatever takeGeneral leaves alone stays as
    // shown.
    GeneralSetup general = generalSetup();
    takeGeneral(*plan, general);
    applyGeneralSetup(general);
    // The grid shows the loaded round plan, also when the number of rounds stayed as it was.
    txtRoundsChanged();
}

QString frmRokal::recordsFolder() const
{
    // Given as typed, empty included; recordsShown works out the folder to open from it.
    return txtRecords->text();
}

int frmRokal::gamesAtOnce() const
{
    return static_cast<int>(txtGamesAtOnce->number());
}

bool frmRokal::logCentresTicked() const
{
    return chkCenters->checkState() == Qt::Checked;
}

bool frmRokal::logMovesTicked() const
{
    return chkMoves->checkState() == Qt::Checked;
}
