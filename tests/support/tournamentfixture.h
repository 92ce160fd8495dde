#pragma once

#include "runner/tournament/tournament.h"
#include "support/practicetools.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"
#include "support/windowfixture.h"
#include "ui/roundspage.h"

#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <set>

// A main window that plays real tournaments against the practice server and bots: its folders
// go into a temporary program directory, its server listens on a free loopback port, and the
// process groups of every game it launches are remembered, so a test can check that none of
// them outlives it. Time-outs and the server command are the test's to set.
class TournamentFixture
{
public:
    TournamentFixture();

    WindowFixture &controls() { return *m_window; }
    frmRokal &window() const { return *m_window->window; }
    Setup &setup() const { return window().setup(); }
    Tournament &tournament() const { return window().tournament(); }
    quint16 port() const { return m_port; }
    QString folder() const { return tournament().outputFolder(); }
    QString workPath(const QString &name) const { return m_work.filePath(name); }
    QString workFolder() const { return m_work.path(); }

    // The practice programs on this fixture's port: one quick year with no pause between messages.
    QString serverCommand(const QString &options = {}) const;
    QString botCommand(const QString &name, const QString &version = QStringLiteral("1"),
                       const QString &options = {}) const;
    // A script that runs `first` the first time it is started and `after` from then on, so that a
    // fault that would repeat on every try lets the game be played on the next one.
    QString firstStartThen(const QString &name, const QString &first, const QString &after) const;

    // Replaces the bot list with {name, command line[, directory]} rows; the first has Ordinal 1.
    void useBots(const QList<QStringList> &bots);
    void setLimits(int round, const QString &id, qint32 least, qint32 most);
    void run(const QString &name, int rounds);

    QStringList records(const QString &file) const;

    // True when no tournament runs and the set-up is open again, with the status bar saying why.
    bool idleWith(const QString &reason) const;
    // The lines of the Problems page, and the text of the box that says why Run stopped or was
    // refused (empty when none is shown).
    QStringList problemsShown() const;
    QString reasonShown() const;

    // Adds the process groups of the game now running to those checked; done at every launch,
    // and by a test after a launch that failed half-way.
    void rememberGroups();
    bool launchedAny() const { return !m_groups.empty(); }
    // Closes the window, which stops whatever still runs, and checks that every process group
    // remembered is gone.
    void closeAndVerifyNothingSurvives();
    void verifyNothingSurvives() const;

private:
    QTemporaryDir m_work;
    std::unique_ptr<WindowFixture> m_window = std::make_unique<WindowFixture>();
    quint16 m_port = 0;
    std::set<qint64> m_groups;
};

inline TournamentFixture::TournamentFixture() : m_port(freeLoopbackPort())
{
    tournament().setProgramDirectory(m_work.path());
    m_window->child<QLineEdit>("txtIP")->setText(QStringLiteral("127.0.0.1"));
    m_window->child<QLineEdit>("txtPort")->setText(QString::number(m_port));
    setup().sServerComm = serverCommand();
    // These tournaments are about their games: Run begins them at once, as it did before bots
    // were checked first. The check before round 1 has tests of its own.
    setup().bCheckBots = false;
    QObject::connect(&tournament(), &Tournament::gameLaunched, [this] { rememberGroups(); });
}

inline QString TournamentFixture::serverCommand(const QString &options) const
{
    return quotedPath(practiceServerPath()) +
           QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 --years 1 --listen-delay 0 ").arg(m_port) +
           options;
}

inline QString TournamentFixture::botCommand(const QString &name, const QString &version,
                                             const QString &options) const
{
    return quotedPath(practiceBotPath()) +
           QStringLiteral(" --port %1 --name %2 --version %3 %4").arg(m_port).arg(name, version, options);
}

inline QString TournamentFixture::firstStartThen(const QString &name, const QString &first,
                                                 const QString &after) const
{
    const QString path = workPath(name + QStringLiteral(".sh"));
    const QString marker = workPath(name + QStringLiteral(".tried"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    script.write(QStringLiteral("#!/bin/sh\nif [ -e '%1' ]; then exec %2; fi\ntouch '%1'\nexec %3\n")
                     .arg(marker, after, first)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return quotedPath(path);
}

inline void TournamentFixture::useBots(const QList<QStringList> &bots)
{
    setup().objBots = Bots();
    qint16 ordinal = 0;
    for (const QStringList &fields : bots) {
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QString::number(++ordinal));
        bot->setOrdinal(ordinal);
        bot->setName(fields.at(0));
        bot->setComm(fields.at(1));
        bot->setDir(fields.value(2));
        setup().objBots.Add(bot, bot->ID());
    }
    window().roundsPage()->FillRoundsGrid();
}

inline void TournamentFixture::setLimits(int round, const QString &id, qint32 least, qint32 most)
{
    setup().objBots.Item(id)->setMin(static_cast<qint16>(round - 1), least);
    setup().objBots.Item(id)->setMax(static_cast<qint16>(round - 1), most);
}

inline void TournamentFixture::run(const QString &name, int rounds)
{
    m_window->child<QLineEdit>("txtName")->setText(name);
    m_window->child<QLineEdit>("txtRounds")->setText(QString::number(rounds));
    m_window->child<QPushButton>("cmdRun")->click();
}

inline QStringList TournamentFixture::records(const QString &file) const
{
    return recordLines(folder() + QLatin1Char('/') + file);
}

inline bool TournamentFixture::idleWith(const QString &reason) const
{
    return !tournament().running() && window().status(1) == QStringLiteral("Idle") &&
           window().status(2) == reason && m_window->child<QLineEdit>("txtName")->isEnabled() &&
           m_window->child<QPushButton>("cmdRun")->text() == QStringLiteral("Run");
}

inline QStringList TournamentFixture::problemsShown() const
{
    QStringList lines;
    const auto *list = m_window->child<QListWidget>("lstProblems");
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

inline QString TournamentFixture::reasonShown() const
{
    const auto *box = window().findChild<QMessageBox *>(QStringLiteral("msgReason"));
    return box && box->isVisible() ? box->text() : QString();
}

inline void TournamentFixture::rememberGroups()
{
    for (const qint64 pid : tournament().processIds())
        if (pid > 0)
            m_groups.insert(pid);
}

inline void TournamentFixture::closeAndVerifyNothingSurvives()
{
    m_window->window->close();
    verifyNothingSurvives();
}

inline void TournamentFixture::verifyNothingSurvives() const
{
    for (const qint64 group : m_groups)
        QTRY_VERIFY2_WITH_TIMEOUT(!groupHasLiveMember(static_cast<pid_t>(group)),
                                  qPrintable(QStringLiteral("group %1 still runs").arg(group)), 5000);
}
