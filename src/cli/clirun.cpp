#include "cli/clirun.h"

#include "cli/standingstable.h"
#include "model/setup.h"
#include "runner/records/resumecheck.h"
#include "runner/tournament/tournament.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>

#include <cstdio>

namespace {

std::vector<qint32> gamesOf(const Setup &setup, qint32 rounds)
{
    return std::vector<qint32>(setup.lNumGames.begin(), setup.lNumGames.begin() + rounds);
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CliRun::CliRun(Setup &setup, const GeneralSetup &general, bool quiet, QObject *parent)
    : QObject(parent), m_view(setup, general), m_socket(new QTcpSocket(this)),
      m_tournament(std::make_unique<Tournament>(setup, m_view, *m_socket)),
      m_progress(gamesOf(setup, general.iRounds)), m_quiet(quiet)
{
    connect(&m_view, &TerminalView::folderShown, this, &CliRun::follow);
    // The tournament tells it is idle from inside its own end; the reaction waits until that is done.
    connect(&m_view, &TerminalView::idle, this, &CliRun::onIdle, Qt::QueuedConnection);
    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, &CliRun::printNewLines);
}

CliRun::~CliRun() = default;

void CliRun::setSeed(std::optional<quint32> seed)
{
    m_tournament->setSeed(seed);
}

void CliRun::start()
{
    // A signal that came first has already ended the run: nothing is started then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_finished)
                m_tournament->cmdRunClick();
        },
        Qt::QueuedConnection);
}

void CliRun::resume(const QString &folder, const ResumePoint &point)
{
    m_logStart = QFileInfo(QDir(folder).filePath(QStringLiteral("log.txt"))).size();
    m_problemsStart = QFileInfo(QDir(folder).filePath(QStringLiteral("problems.txt"))).size();
    print(stdout,
          QStringLiteral("Resuming %1: %2\n").arg(QDir::toNativeSeparators(folder), point.description()));
    QMetaObject::invokeMethod(
        this,
        [this, folder, point] {
            if (!m_finished)
                m_tournament->Resume(folder, point);
        },
        Qt::QueuedConnection);
}

void CliRun::interrupt()
{
    if (m_interrupted || !m_tournament->running()) {
        abandon();
        return;
    }
    m_interrupted = true;
    m_tournament->finishAfterGame();
    print(stderr,
          QStringLiteral("rokal-cli: interrupted: the running game is played to its end, then the tournament "
                         "ends; Ctrl+C again abandons it now\n"));
}

void CliRun::abandon()
{
    m_interrupted = true;
    if (m_tournament->running())
        print(stderr, QStringLiteral("rokal-cli: abandoning the tournament: every process is stopped\n"));
    m_tournament->abandon();
    finish(kInterrupted);
}

void CliRun::follow(const QString &folder)
{
    m_folder = folder;
    m_log = std::make_unique<LineFollower>(QDir(folder).filePath(QStringLiteral("log.txt")), m_logStart);
    m_problems = std::make_unique<LineFollower>(QDir(folder).filePath(QStringLiteral("problems.txt")),
                                                m_problemsStart);
    m_poll.start();
}

void CliRun::printNewLines()
{
    if (!m_log)
        return;
    for (const QString &line : m_log->newLines()) {
        static const QLatin1String launchFailure(" - Cannot Start Game: ");
        if (const qsizetype at = line.indexOf(launchFailure); at >= 0)
            m_launchFailure = line.mid(at + launchFailure.size());
        const QString decorated = m_progress.decorate(line);
        if (!m_quiet && !line.isEmpty())
            print(stdout, decorated + QLatin1Char('\n'));
    }
    for (const QString &line : m_problems->newLines())
        if (!line.isEmpty())
            print(stdout, line + QLatin1Char('\n'));
}

void CliRun::onIdle()
{
    printNewLines();
    if (m_interrupted) {
        finish(kInterrupted);
        return;
    }
    const QString how = m_view.status(2);
    if (how == QLatin1String("Tournament Completed")) {
        finish(kCompleted);
        return;
    }
    QString message = QStringLiteral("rokal-cli: the tournament stopped: ") + how;
    if (!m_launchFailure.isEmpty())
        message += QStringLiteral(": ") + m_launchFailure;
    print(stderr, message + QLatin1Char('\n'));
    finish(kStopped);
}

void CliRun::finish(int exitStatus)
{
    if (m_finished)
        return;
    m_finished = true;
    m_poll.stop();
    printNewLines();
    const QString standings = standingsTable(m_folder);
    if (!standings.isEmpty())
        print(stdout, (m_quiet ? QString() : QStringLiteral("\n")) + standings);
    const QString intervals = intervalsTable(m_folder);
    if (!intervals.isEmpty())
        print(stdout, QStringLiteral("\n") + intervals);
    Q_EMIT finished(exitStatus);
}
