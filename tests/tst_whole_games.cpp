// A game is in every record file or in none: whatever write fails, at whatever point of a
// game's lines, the folder holds whole games that agree with tournament.ini, and resumes to the
// records an uninterrupted tournament writes. The tournament runs on the core alone; the test
// hands each game its reports and limits the size of the files Rokal may write.
#include "runner/records/resumecheck.h"
#include "support/coretournament.h"
#include "support/daidemessages.h"
#include "support/filesizelimit.h"

#include <QtTest>

#include <set>

namespace {

constexpr int kGames = 6;

// The limits tried: from before the first game's lines to past the last's, in steps that
// fall at ever other places of a game's lines.
constexpr int kFirstLimit = 600;
constexpr int kLastLimit = 9000;
constexpr int kStep = 97;

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// results.txt without the try of each line: a game that was played again after a write failed
// has the next try's number.
QStringList resultsWithoutTries(const QString &folder)
{
    QStringList lines;
    for (const QString &line : recordLines(folder + QStringLiteral("/results.txt"))) {
        QStringList fields = line.split(QLatin1Char(','));
        fields.removeAt(2);
        lines << fields.join(QLatin1Char(','));
    }
    lines.sort();
    return lines;
}

} // namespace

class TestWholeGames : public QObject
{
    Q_OBJECT

    // A tournament of kGames, several at once or not, in which each game reports its centres
    // once and then a standard game's summary.
    static std::unique_ptr<CoreTournament> tournament(int atOnce)
    {
        auto core = std::make_unique<CoreTournament>();
        core->startNothing();
        core->setup.sServerComm = QStringLiteral("server {port}");
        core->useBot(QStringLiteral("Seamed"), QStringLiteral("bot {port}"));
        core->setup.lNumGames[0] = kGames;
        core->view.logCentres = true;
        core->view.gamesAtOnce = atOnce;
        return core;
    }
    // Ends every game that runs until the tournament stops.
    static void playAll(CoreTournament &core)
    {
        const QByteArray centres = daidetest::sco({{0x4100, 0x5001, 0x5002}, {0x4101, 0x5103}});
        const QByteArray summary = daidetest::smr(2, 1902, daidetest::sevenEntries());
        std::set<std::tuple<int, int, int>> ended;
        for (int round = 0; core.tournament.running() && round < 1000; ++round) {
            for (Game *game : core.tournament.findChildren<Game *>()) {
                const GameNumber &number = game->number();
                if (game->phase() != Game::Phase::Playing ||
                    !ended.insert({number.round, number.game, number.attempt}).second)
                    continue;
                game->HandleSCO(centres);
                game->onSummary(summary);
            }
            QCoreApplication::processEvents();
        }
    }

private Q_SLOTS:
    void a_failed_write_leaves_whole_games_that_resume_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("limit");
        for (const int atOnce : {1, 4})
            for (int limit = kFirstLimit; limit < kLastLimit; limit += kStep)
                QTest::addRow("%d at once, files up to %d bytes", atOnce, limit) << atOnce << limit;
    }
    void a_failed_write_leaves_whole_games_that_resume()
    {
        QFETCH(int, atOnce);
        QFETCH(int, limit);
        const std::unique_ptr<CoreTournament> uninterrupted = tournament(atOnce);
        uninterrupted->click();
        playAll(*uninterrupted);

        const std::unique_ptr<CoreTournament> core = tournament(atOnce);
        core->click();
        QVERIFY(core->tournament.running());
        {
            const FileSizeLimit full(static_cast<rlim_t>(limit));
            if (!full.set())
                QSKIP("the file size limit cannot be set here");
            playAll(*core);
        }
        QVERIFY(!core->tournament.running());
        const QString folder = core->folder();
        for (const char *name : {"log.txt", "results.txt", "debug.txt", "centers.txt", "problems.txt"}) {
            const QByteArray bytes = contents(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), name);
        }
        const QStringList debug = recordLines(folder + QStringLiteral("/debug.txt"));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 7 * debug.size());

        FolderCheck check = checkTournamentFolder(folder);
        if (core->view.status.value(2) != QStringLiteral("Write Failed")) {
            // The limit was never reached.
            QCOMPARE(check.problem, QStringLiteral("Every game of this tournament has been played"));
            return;
        }
        QVERIFY2(check.point, qPrintable(check.problem));
        QCOMPARE(check.point->ini.gamesFinished(), debug.size());

        // The resumed tournament ends with the records of one that was never interrupted.
        const std::unique_ptr<CoreTournament> resumed = tournament(atOnce);
        resumed->tournament.Resume(folder, *check.point, resumed->view.tournamentSetup());
        playAll(*resumed);
        QCOMPARE(resumed->view.status.value(2), QStringLiteral("Tournament Completed"));
        QCOMPARE(resultsWithoutTries(folder), resultsWithoutTries(uninterrupted->folder()));
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")),
                 recordLines(uninterrupted->folder() + QStringLiteral("/debug.txt")));
    }
};

QTEST_GUILESS_MAIN(TestWholeGames)
#include "tst_whole_games.moc"
