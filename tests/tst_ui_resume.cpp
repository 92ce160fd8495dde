// A tournament whose Rokal was killed in mid-game, resumed from its folder: the records end up
// as an uninterrupted tournament's with the same line-ups, the interrupted try counted.
#include "model/setup.h"
#include "runner/records/tournamentini.h"
#include "support/finishedgame.h"
#include "support/practicetools.h"
#include "support/processfixture.h"
#include "support/recordfiles.h"
#include "support/tournamentfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QtTest>

namespace {

// Upper bound for waits on real games, one minute. The waits end as soon as their condition holds,
// so a large value costs time only on failure.
constexpr int kWaitMs = 60000;

// The lines a child Rokal has printed that start with the word, without it.
QStringList reported(ChildProcess &rokal, QByteArray &output, const QString &word)
{
    // Reading empties the process's buffer, so the text is gathered in output. A caller must pass
    // the same array on each call for one child, or lines read earlier are lost. With the word
    // "folder", the line "folder /a/b" gives "/a/b".
    output += rokal.process().readAllStandardOutput();
    QStringList found;
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith(word.toLatin1() + ' '))
            found << QString::fromLocal8Bit(line.mid(word.size() + 1));
    return found;
}

// The lines of game 2's first try become its second try's, as after one try that timed out.
QStringList secondTryOfGame2(QStringList lines)
{
    // The record lines begin with round, game and try, so "1,2,1,1901" becomes "1,2,2,1901". The
    // list was passed by value, and the caller's copy stays as it was.
    for (QString &line : lines)
        if (line.startsWith(QStringLiteral("1,2,1,")))
            line.replace(0, 6, QStringLiteral("1,2,2,"));
    return lines;
}

// Leaves out what the killed try had already written, so that the rest can be compared with a
// tournament that was never interrupted.
QStringList withoutGame2FirstTry(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.startsWith(QStringLiteral("1,2,1,")))
            kept << line;
    return kept;
}

// Replaces the whole content. A failure ends the test program, since a test on a half-prepared
// folder would prove nothing.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// The bytes of every file in the folder, by name.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Comparing two of these maps shows an added, a removed and a changed file alike. Subfolders
    // are not looked into.
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

} // namespace

// Works on tournament folders in two ways: most tests write one by hand with writeFolder(), and
// the last lets a child Rokal make one and kills it. Each then opens the folder with
// resumeFolder(), answers the message box and reads the records back. All tests share m_work, so
// every folder needs a name of its own, and all share m_port, so tournaments must run one after
// the other.
class TestResume : public QObject
{
    Q_OBJECT

    ProcessFixture m_work;
    // Set once by initTestCase(); the command lines below are built from it and must not be asked
    // for earlier.
    quint16 m_port = 0;

    QString serverCommand(const QString &options) const
    {
        // The port is put into the literal alone, so a % in the path or in the options is left as
        // it is. The options come last, after --pace 0.
        return quotedPath(practiceServerPath()) +
               QStringLiteral(" --address 127.0.0.1 --port %1 --pace 0 ").arg(m_port) + options;
    }
    QString botCommand() const
    {
        // The text "--version 1" matters: the mended-bot test replaces it to get a second command
        // line that differs in the version only.
        return quotedPath(practiceBotPath()) +
               QStringLiteral(" --port %1 --name Child --version 1").arg(m_port);
    }

    // Three games of seven copies of one bot in a child Rokal, started in its own program folder.
    std::unique_ptr<ChildProcess> startChild(const QString &name, const QString &server)
    {
        // The child is returned unstarted; the caller starts it, and owns it through the pointer.
        const QString programDir = m_work.filePath(name);
        QDir().mkpath(programDir);
        auto rokal = std::make_unique<ChildProcess>(
            QStringLiteral(ROKAL_HARNESS_DIR "/rokal-tournament-child"),
            QStringList{programDir, QString::number(m_port), QStringLiteral("3"), server, botCommand()});
        // Error output stays out of standard output, which reported() searches for lines starting
        // with a given word.
        rokal->process().setProcessChannelMode(QProcess::SeparateChannels);
        return rokal;
    }

    // Finds refusals, offers and questions alike, as they share one object name. Boxes already
    // answered may still exist as hidden children, so only a visible one counts; with none, the
    // result is null.
    static QMessageBox *resumeQuestion(const frmRokal &window)
    {
        for (QMessageBox *box : window.findChildren<QMessageBox *>(QStringLiteral("msgResume")))
            if (box->isVisible())
                return box;
        return nullptr;
    }

    // Compares the whole text, and returns null when no button has it, which the tests use to show
    // that a choice is not offered.
    static QAbstractButton *button(QMessageBox *box, const QString &text)
    {
        for (QAbstractButton *candidate : box->buttons())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }

    // A folder one game into a tournament of three, as Rokal leaves it.
    QString writeFolder(const QString &name, const QString &botCommand)
    {
        // The parts have to agree with each other: the ini says that game 1 of 3 is finished, the
        // results and debug files hold just that game, and the log shows game 2's first try
        // started. That try is therefore the interrupted one. Tests spoil or extend single files
        // from here.
        const QString folder = m_work.filePath(name);
        QDir().mkpath(folder);
        TournamentIni ini;
        ini.general.sName = name;
        ini.general.sIP = QStringLiteral("127.0.0.1");
        ini.general.sPort = QString::number(m_port);
        ini.setup.sServerComm = serverCommand(QStringLiteral("--years 1"));
        ini.setup.lNumGames[0] = 3;
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QStringLiteral("1"));
        bot->setOrdinal(1);
        bot->setName(QStringLiteral("Child"));
        bot->setComm(botCommand);
        // A single bot is enough, as its copies fill all seven seats.
        ini.setup.objBots.Add(bot, bot->ID());
        ini.iRound = 1;
        ini.iGame = 1;
        QString error;
        if (!ini.write(folder, &error))
            qFatal("%s", qPrintable(error));
        // The last start in the log is what makes the next try of game 2 number 2 and not 1.
        writeFile(folder + "/log.txt", "24/12/2026 17:00:00 UTC - Starting Round 1 Game 2 of 3 Try 1\r\n");
        writeFile(folder + "/results.txt", finishedGame(1, 1, 1).results);
        writeFile(folder + "/debug.txt", finishedGame(1, 1, 1).debug);
        return folder;
    }

private Q_SLOTS:
    void initTestCase() { m_port = freeLoopbackPort(); }

    void folder_not_as_written_is_refused_and_left_alone()
    {
        const QString folder = writeFolder(QStringLiteral("Refused"), botCommand());
        // The ini still counts game 1 as finished, but one of its two record files is now gone.
        QFile::remove(folder + QStringLiteral("/debug.txt"));
        // Taken after the removal, so the comparison at the end is with the spoiled folder, and
        // also shows that debug.txt was not made anew.
        const QMap<QString, QByteArray> before = snapshot(folder);
        TournamentFixture fixture;
        fixture.window().resumeFolder(folder);
        QMessageBox *refusal = resumeQuestion(fixture.window());
        QVERIFY(refusal);
        QVERIFY2(refusal->informativeText().startsWith(QStringLiteral("debug.txt is missing")),
                 qPrintable(refusal->informativeText()));
        // The box only informs: with no Resume button the operator cannot go on with such a
        // folder.
        QVERIFY(!button(refusal, QStringLiteral("Resume")));
        refusal->accept();
        QVERIFY(!fixture.tournament().running());
        QCOMPARE(snapshot(folder), before);
    }

    void games_finished_out_of_order_are_not_played_again()
    {
        // Two games at once: game 3 finished while game 2 still ran, and then Rokal was killed.
        const QString folder = writeFolder(QStringLiteral("OutOfOrder"), botCommand());
        QString error;
        std::optional<TournamentIni> ini = TournamentIni::read(folder, &error);
        QVERIFY2(ini, qPrintable(error));
        // iGame stays at 1, the point up to which all games are finished; game 3, finished beyond
        // that gap, is listed here.
        ini->endedAfter = {3};
        QVERIFY2(ini->write(folder, &error), qPrintable(error));
        writeFile(folder + "/log.txt", "24/12/2026 17:00:00 UTC - Starting Round 1 of 1\r\n"
                                       "24/12/2026 17:00:00 UTC - Starting Round 1 Game 2 of 3 Try 1\r\n"
                                       "24/12/2026 17:00:00 UTC - Starting Round 1 Game 3 of 3 Try 1\r\n");
        // Seven lines for each of games 1 and 3, so 14 lines stand in the file before the resume.
        writeFile(folder + "/results.txt", finishedGame(1, 1, 1).results + finishedGame(1, 3, 1).results);
        writeFile(folder + "/debug.txt", finishedGame(1, 1, 1).debug + finishedGame(1, 3, 1).debug);

        TournamentFixture fixture;
        fixture.window().resumeFolder(folder);
        QMessageBox *question = resumeQuestion(fixture.window());
        QVERIFY(question);
        // Game 2 is the next to play although 2 games are done, since the count and the position
        // differ once a game finishes early.
        QCOMPARE(question->informativeText(), QStringLiteral("Round 1, Game 2 of 3: 2 of 3 games played"));
        button(question, QStringLiteral("Resume"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.idleWith(QStringLiteral("Tournament Completed")), kWaitMs);
        // Closing comes before the files are read, so nothing is writing to them any more.
        fixture.closeAndVerifyNothingSurvives();

        const QStringList log = logTexts(folder);
        // The first two entries are the ones written above. Only one start is new, game 2's second
        // try; a second start of game 3 would show up here.
        QCOMPARE(
            log.filter(QStringLiteral(" - Starting Round 1 Game")),
            QStringList({" - Starting Round 1 Game 2 of 3 Try 1", " - Starting Round 1 Game 3 of 3 Try 1",
                         " - Starting Round 1 Game 2 of 3 Try 2"}));
        const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
        // 3 games of 7 lines each. The first 14 were there before, so the lines from index 14 on
        // are the replayed game's seven.
        QCOMPARE(results.size(), 21);
        for (const QString &line : results.mid(14))
            QVERIFY2(line.startsWith(QStringLiteral("1,2,2,")), qPrintable(line));
        QCOMPARE(recordLines(folder + QStringLiteral("/debug.txt")).size(), 3);
        QCOMPARE(TournamentIni::read(folder, &error)->gamesFinished(), 3);
    }

    void cut_last_line_is_dropped_when_the_operator_agrees()
    {
        const QString folder = writeFolder(QStringLiteral("Cut"), botCommand());
        {
            // The inner block closes the file, which flushes the appended text before the folder
            // is opened for resuming.
            QFile results(folder + QStringLiteral("/results.txt"));
            QVERIFY(results.open(QIODevice::Append));
            // The beginning of a line for game 2's first try, without a line end, as a kill in the
            // middle of a write leaves it.
            results.write("1,2,1,19");
        }
        TournamentFixture fixture;
        fixture.window().resumeFolder(folder);
        QMessageBox *offer = resumeQuestion(fixture.window());
        QVERIFY(offer);
        QCOMPARE(offer->text(), QStringLiteral("The last line of results.txt is cut short."));
        QAbstractButton *drop = button(offer, QStringLiteral("Drop the Line"));
        QVERIFY(drop);
        drop->click();
        // The offer and the question share an object name, and the offer may still be visible for
        // a moment. Waiting for a different box keeps the test from reading the first one again.
        QTRY_VERIFY(resumeQuestion(fixture.window()) && resumeQuestion(fixture.window()) != offer);
        QMessageBox *question = resumeQuestion(fixture.window());
        QCOMPARE(question->informativeText(), QStringLiteral("Round 1, Game 2 of 3: 1 of 3 games played"));
        // Only the cut piece is gone: game 1's seven lines are all that is left.
        QCOMPARE(recordLines(folder + QStringLiteral("/results.txt")),
                 QString::fromLatin1(finishedGame(1, 1, 1).results)
                     .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        // Turning down the question starts nothing, though the line has already been dropped.
        question->reject();
        QVERIFY(!fixture.tournament().running());
    }

    void resume_shows_a_mended_bot_and_takes_it_when_asked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("mended");
        QTest::newRow("the current ones") << "Use the Current Ones" << true;
        QTest::newRow("the folder's") << "Keep the Folder's" << false;
    }
    void resume_shows_a_mended_bot_and_takes_it_when_asked()
    {
        QFETCH(QString, answer);
        QFETCH(bool, mended);
        const QString started = botCommand();
        // Both rows use the same m_work, so each gets its own folder.
        const QString folder =
            writeFolder(mended ? QStringLiteral("Mended") : QStringLiteral("Kept"), started);
        TournamentFixture fixture;
        // Since the tournament began, the bot was given version 2 and a directory of its own.
        const QString current =
            QString(started).replace(QStringLiteral("--version 1"), QStringLiteral("--version 2"));
        Setup settings;
        auto bot = std::make_shared<Bot>();
        bot->Initialize();
        bot->setID(QStringLiteral("1"));
        bot->setOrdinal(1);
        bot->setName(QStringLiteral("Child"));
        bot->setComm(current);
        // The folder's bot has no directory, so the two versions differ in two fields, which the
        // problems check below relies on.
        bot->setDir(m_work.path());
        settings.objBots.Add(bot, bot->ID());
        // Stored before resumeFolder() is called, so that its question can set the current bot
        // beside the folder's.
        writeStoredSettings(fixture.controls().store(), settings);

        fixture.window().resumeFolder(folder);
        QMessageBox *question = resumeQuestion(fixture.window());
        QVERIFY(question);
        // The box shows its text as HTML, so a quote mark or an ampersand in a command line
        // appears in escaped form and has to be looked for that way.
        for (const QString &shown : {QStringLiteral("Child"), started.toHtmlEscaped(),
                                     current.toHtmlEscaped(), m_work.path().toHtmlEscaped()})
            QVERIFY2(question->informativeText().contains(shown), qPrintable(shown));
        QAbstractButton *chosen = button(question, answer);
        QVERIFY(chosen);
        chosen->click();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.idleWith(QStringLiteral("Tournament Completed")), kWaitMs);
        fixture.closeAndVerifyNothingSurvives();

        const QStringList results = recordLines(folder + QStringLiteral("/results.txt"));
        QCOMPARE(results.size(), 21);
        const QString version = mended ? QStringLiteral(",Child,2,") : QStringLiteral(",Child,1,");
        // The first 7 of the 21 lines belong to game 1, written by hand before the resume. The
        // other 14, from games 2 and 3, must carry the version of the chosen bot.
        for (const QString &line : results.mid(7))
            QVERIFY2(line.contains(version), qPrintable(line));
        // Each changed field gets a line of its own, so taking the current bot gives two, and
        // keeping the folder's gives none.
        const QStringList problems = logTexts(folder, QStringLiteral("problems.txt"))
                                         .filter(QStringLiteral("Resumed with a mended bot"));
        const QStringList changes = {
            QStringLiteral(" - Resumed with a mended bot: bot \"Child\": command line \"%1\" is now \"%2\"")
                .arg(started, current),
            QStringLiteral(" - Resumed with a mended bot: bot \"Child\": directory \"\" is now \"%1\"")
                .arg(m_work.path())};
        QCOMPARE(problems, mended ? changes : QStringList());
    }

    // The script counts its starts in a file, so the count outlives the killed Rokal. Start 1 is
    // game 1; start 2 is game 2's first try and gets the 50-year game; start 3 is the second try
    // after the resume, and start 4 is game 3. Using exec puts the server in the shell's place,
    // under the same process id.
    void killed_tournament_resumes_to_the_uninterrupted_records()
    {
        // Game 2's first try lasts long enough to be killed in; every other start plays two years.
        const QString script = m_work.writeScript(
            QStringLiteral("server.sh"),
            QStringLiteral("n=$(cat '%1' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '%1'\n"
                           "if [ $n -eq 2 ]; then exec %2; fi\nexec %3\n")
                .arg(m_work.filePath(QStringLiteral("starts")),
                     serverCommand(QStringLiteral("--years 50 --pace 20")),
                     serverCommand(QStringLiteral("--years 2")))
                .toLocal8Bit());

        QByteArray output;
        std::unique_ptr<ChildProcess> killed = startChild(QStringLiteral("killed"), quotedPath(script));
        QVERIFY(killed->start());
        // The second "launched" line means that game 1 is over and game 2's long first try has
        // begun.
        QTRY_COMPARE_WITH_TIMEOUT(reported(*killed, output, QStringLiteral("launched")).size(), 2, kWaitMs);
        const QString folder = reported(*killed, output, QStringLiteral("folder")).value(0);
        // Waits until the first try has written centre lines for 1901, so that the kill leaves
        // part of a game in the records.
        QTRY_VERIFY_WITH_TIMEOUT(
            recordLines(folder + QStringLiteral("/centers.txt")).join(' ').contains("1,2,1,1901"), kWaitMs);
        killed->stop();
        // Each "launched" line lists process ids separated by spaces. Their groups must be gone
        // before the resume, which plays on the same port.
        for (const QString &game : reported(*killed, output, QStringLiteral("launched")))
            for (const QString &pid : game.split(QLatin1Char(' ')))
                QTRY_VERIFY_WITH_TIMEOUT(!groupHasLiveMember(pid.toInt()), 5000);
        // Read after the kill, when nothing adds to the file; it is compared below with the start
        // of the resumed file.
        const QStringList interruptedCentres = recordLines(folder + QStringLiteral("/centers.txt"));

        {
            // The block ends the window and its games before the reference tournament starts on
            // the same port.
            TournamentFixture fixture;
            frmRokal &window = fixture.window();
            window.resumeFolder(folder);
            QMessageBox *question = resumeQuestion(window);
            QVERIFY(question);
            QCOMPARE(question->informativeText(),
                     QStringLiteral("Round 1, Game 2 of 3: 1 of 3 games played"));
            QAbstractButton *resume = button(question, QStringLiteral("Resume"));
            QVERIFY(resume);
            resume->click();
            QVERIFY(fixture.tournament().running());
            QTRY_VERIFY_WITH_TIMEOUT(fixture.idleWith(QStringLiteral("Tournament Completed")), kWaitMs);
            QCOMPARE(fixture.controls().child<QLineEdit>("txtName")->text(), QStringLiteral("Killed"));
            fixture.closeAndVerifyNothingSurvives();
        }

        // The reference runs without the script: all three of its games play two years, like those
        // that count in the resumed tournament.
        std::unique_ptr<ChildProcess> whole = startChild(QStringLiteral("whole"), serverCommand("--years 2"));
        QByteArray wholeOutput;
        QVERIFY(whole->start());
        QTRY_VERIFY_WITH_TIMEOUT(!reported(*whole, wholeOutput, QStringLiteral("folder")).isEmpty(), kWaitMs);
        const QString reference = reported(*whole, wholeOutput, QStringLiteral("folder")).value(0);
        // The child is stopped only once its log has the ending line; stopping it earlier would
        // leave the reference records incomplete.
        QTRY_VERIFY_WITH_TIMEOUT(logTexts(reference).contains(QStringLiteral(" - Ending Tournament")),
                                 kWaitMs);
        whole->stop();

        const auto records = [](const QString &in, const char *file) {
            return recordLines(in + QLatin1Char('/') + QLatin1String(file));
        };
        QCOMPARE(records(reference, "results.txt").size(), 21);
        // Game 2 counts as try 2 after the resume and as try 1 in the reference, so the reference
        // is renumbered before comparing.
        QCOMPARE(records(folder, "results.txt"), secondTryOfGame2(records(reference, "results.txt")));
        QCOMPARE(records(folder, "debug.txt"), records(reference, "debug.txt"));
        // The standings count the games from before the interruption as well.
        QCOMPARE(records(folder, "standings.txt"), records(reference, "standings.txt"));
        QCOMPARE(records(folder, "stats.csv"), records(reference, "stats.csv"));
        // The killed try's centre lines stay where they were written; the rest is the whole tournament's.
        const QStringList centres = records(folder, "centers.txt");
        QCOMPARE(centres.mid(0, interruptedCentres.size()), interruptedCentres);
        // Proves that the kill really fell in game 2's first try; otherwise the comparisons around
        // it would show little.
        QVERIFY(interruptedCentres.last().startsWith(QStringLiteral("1,2,1,")));
        // Both sides are adjusted: the killed try's lines are left out of the resumed file, and
        // the reference's game 2 is renumbered to try 2.
        QCOMPARE(withoutGame2FirstTry(centres), secondTryOfGame2(records(reference, "centers.txt")));

        const QStringList log = logTexts(folder);
        const qsizetype resuming = log.indexOf(QStringLiteral(" - Tournament Resuming"));
        // A missing line gives -1, and 0 would mean that the log from before the kill was lost.
        QVERIFY(resuming > 0);
        QCOMPARE(log.mid(resuming, 3),
                 QStringList({" - Tournament Resuming", "", " - Starting Round 1 Game 2 of 3 Try 2"}));
        // The round had started before the kill, so the resume goes on within it and does not
        // announce it again.
        QCOMPARE(log.count(QStringLiteral(" - Starting Round 1 of 1")), 1);
        QCOMPARE(log.last(), QStringLiteral(" - Ending Tournament"));
    }
};

QTEST_MAIN(TestResume)
#include "tst_ui_resume.moc"
