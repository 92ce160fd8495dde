// A game is in every record file or in none: whatever write fails, at whatever point of a
// game's lines, the folder holds whole games that agree with tournament.ini, and resumes to the
// records an uninterrupted tournament writes. The tournament runs on the core alone; the test
// hands each game its reports and either limits the size of the files Rokal may write (the
// largest file fails first) or gives it a small disk of its own that fills up (whichever file
// next needs room fails, the game's own files in games/ among them).
#include "runner/records/resumecheck.h"
#include "support/coretournament.h"
#include "support/daidemessages.h"
#include "support/filesizelimit.h"

#include <QtTest>

#include <set>

#include <sys/mount.h>

namespace {

constexpr int kGames = 6;

// The limits tried: from before the first game's lines to past the last's, in steps that
// fall at ever other places of a game's lines.
constexpr int kFirstLimit = 600;
constexpr int kLastLimit = 9000;
constexpr int kStep = 97;

// The small disk: a tmpfs of this many pages, filled up to the free pages tried, from none to
// more than the whole tournament takes (each file takes whole pages).
constexpr int kPageBytes = 4096;
constexpr int kDiskPages = 64;
constexpr int kMostFreePages = 40;

// A tmpfs mounted on a folder of its own while it lives; mounting needs root.
class SmallDisk
{
public:
    explicit SmallDisk(int pages)
    {
        const QByteArray options = "size=" + QByteArray::number(pages * kPageBytes);
        m_mounted = m_dir.isValid() && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                               0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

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

    // The records the tournament left, once a write failed or not: whole lines, whole games that
    // agree with tournament.ini, and, resumed, the records of the uninterrupted tournament.
    static void checkResumes(CoreTournament &core, int atOnce, const CoreTournament &uninterrupted)
    {
        QVERIFY(!core.tournament.running());
        const QString folder = core.folder();
        for (const char *name : {"log.txt", "results.txt", "debug.txt", "centers.txt", "problems.txt"}) {
            const QByteArray bytes = contents(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), name);
        }
        const QStringList debug = recordLines(folder + QStringLiteral("/debug.txt"));
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")).size(), 7 * debug.size());

        FolderCheck check = checkTournamentFolder(folder);
        if (!check.point && debug.isEmpty() && !QFile::exists(folder + QStringLiteral("/tournament.ini"))) {
            // The disk was full before tournament.ini was first written: no game was recorded, so
            // none is lost, but there is nothing to resume either.
            QCOMPARE(core.view.status.value(2), QStringLiteral("Write Failed"));
            return;
        }
        if (!check.point) {
            // No write failed, or only one after the last game's records (the tables at the end).
            QCOMPARE(check.problem, QStringLiteral("Every game of this tournament has been played"));
            QCOMPARE(resultsWithoutTries(folder), resultsWithoutTries(uninterrupted.folder()));
            return;
        }
        QCOMPARE(core.view.status.value(2), QStringLiteral("Write Failed"));
        QCOMPARE(check.point->ini.gamesFinished(), debug.size());

        // The resumed tournament ends with the records of one that was never interrupted.
        const std::unique_ptr<CoreTournament> resumed = tournament(atOnce);
        resumed->tournament.Resume(folder, *check.point, resumed->view.tournamentSetup());
        playAll(*resumed);
        QCOMPARE(resumed->view.status.value(2), QStringLiteral("Tournament Completed"));
        QCOMPARE(resultsWithoutTries(folder), resultsWithoutTries(uninterrupted.folder()));
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")),
                 recordLines(uninterrupted.folder() + QStringLiteral("/debug.txt")));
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
        checkResumes(*core, atOnce, *uninterrupted);
    }

    void a_full_disk_leaves_whole_games_that_resume_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("freePages");
        for (const int atOnce : {1, 4})
            for (int pages = 0; pages <= kMostFreePages; ++pages)
                QTest::addRow("%d at once, %d pages free", atOnce, pages) << atOnce << pages;
    }
    void a_full_disk_leaves_whole_games_that_resume()
    {
        QFETCH(int, atOnce);
        QFETCH(int, freePages);
        const SmallDisk disk(kDiskPages);
        if (!disk.mounted())
            QSKIP("no tmpfs can be mounted here (that needs root)");
        const std::unique_ptr<CoreTournament> uninterrupted = tournament(atOnce);
        uninterrupted->click();
        playAll(*uninterrupted);

        // The filler takes the pages not left free; the files Rokal makes take pages as they grow.
        const QString filler = disk.path() + QStringLiteral("/filler");
        {
            QFile file(filler);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray((kDiskPages - freePages) * kPageBytes, 'f'));
        }
        const std::unique_ptr<CoreTournament> core = tournament(atOnce);
        core->tournament.setProgramDirectory(disk.path());
        core->click();
        if (!core->tournament.running()) {
            // Too full to begin: Run is refused and leaves no tournament to resume.
            QCOMPARE(core->view.runCaption, QStringLiteral("Run"));
            return;
        }
        playAll(*core);
        // Room again, as when the operator has made some, before the resume.
        QVERIFY(QFile::remove(filler));
        checkResumes(*core, atOnce, *uninterrupted);
    }
};

QTEST_GUILESS_MAIN(TestWholeGames)
#include "tst_whole_games.moc"
