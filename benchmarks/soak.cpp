// Plays a long seeded tournament with rokal-cli, four games at once, against the practice server
// with a share of its games faulty and faulty practice bots among the entrants; kills rokal-cli
// with SIGKILL three times and fills its disk once, resuming after each, and compares the folder
// with that of an uninterrupted run of the same seed: every game's records present once, equal to
// the reference's where the line-ups allow, no process left behind, and rokal-cli's memory flat.
#include "soakrecords.h"
#include "soakrun.h"
#include "soaksetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Serves twice: it is the game whose end gives the early memory figure, and doubled it is the
// least number of games a stretch must settle before its memory is judged, so 200.
constexpr int memoryAfterGames = 100;
// The limit is inclusive: growth of exactly 2048 KiB still holds, 2049 KiB does not.
constexpr qint64 allowedGrowthKiB = 2048;
constexpr int leftoverWaitMs = 10000;
// Room for 2,000 games' records many times over; the full disk is made by filling it.
const QString tmpfsSize = QStringLiteral("size=512m");

struct Run
{
    // In the order played. soak() appends a stretch before it can return, so the list is never
    // empty in a finished run, which printMemories relies on when it takes the last one.
    QList<Stretch> stretches;
    // Processes left after each stretch, and at the end.
    QStringList leftovers;
    // Games running at an interruption, given up before one, or ended without their records
    // whole: they go on with later tries.
    QSet<GameKey> touched;
    // Stretches that ended in another way than expected, as text. Judged together with the
    // reference's, so a bad end there fails the soak too.
    QStringList faults;
    // The sum of the stretches' own times; the waiting for leftover processes and the reading of
    // the folder between them are not in it.
    qint64 wallNs = 0;
};

QString interruptionName(const Interruption &interruption)
{
    return interruption.kind == Interruption::Kind::Kill ? QStringLiteral("kill -9")
                                                         : QStringLiteral("full disk");
}

// Blocks until the program ends. A program that cannot be started or that crashes gives a negative
// number, so it counts as failed just like a non-zero exit status.
bool runCommand(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// One stretch after another until the tournament ends or a stretch ends in a way the soak did
// not make.
Run soak(const SoakSetup &setup, const QString &records, quint16 port, QList<Interruption> interruptions)
{
    Run run;
    // Games settled in all stretches so far. Each new stretch is told this count, as its own list
    // of settled games starts empty: after stretches of 400 and 350 games the third gets 750.
    int settled = 0;
    // The pids of every stretch so far, not just the latest, so that a process left by an early
    // stretch is still looked for after a later one.
    QList<qint64> sessions;
    // Only the first pass starts a new tournament; every later one resumes the folder the first
    // one made. The loop is left only by the return at its end.
    for (bool fresh = true;; fresh = false) {
        StretchPlan plan;
        plan.program = soakProgram(setup);
        plan.arguments = fresh ? freshRunArguments(setup, records, port)
                               : QStringList{QStringLiteral("--resume"), tournamentFolder(records)};
        plan.workDir = setup.workDir;
        plan.settledBefore = settled;
        // Inside the records folder, because the file has to take up the room of the same file
        // system that rokal-cli writes its records to.
        plan.fillerPath = records + QStringLiteral("/filler");
        // One interruption for each stretch, taken from the front. Once the list is empty the plan
        // carries none and the stretch runs to the tournament's end; the reference run starts in
        // that state.
        if (!interruptions.isEmpty())
            plan.interruption = interruptions.takeFirst();
        const Stretch stretch = runStretch(plan);
        run.stretches.append(stretch);
        run.wallNs += stretch.wallNs;
        settled += int(stretch.settled.size());
        sessions.append(stretch.pid);
        // Waits before the next pass resumes, so that processes of the ended stretch get up to ten
        // seconds to go and only those that stay are noted.
        const QStringList left = waitForNoProcessesLeft(setup.workDir, sessions, leftoverWaitMs);
        for (const QString &process : left)
            run.leftovers.append(
                QStringLiteral("after stretch %1: %2").arg(run.stretches.size()).arg(process));
        // Must happen before the next stretch, or the resumed rokal-cli would find the disk still
        // full. After a stretch that made no filler there is nothing to remove.
        QFile::remove(plan.fillerPath);
        if (stretch.killed || stretch.diskFilled) {
            run.touched.unite(stretch.unsettled).unite(stretch.givenUp);
            // A game whose end was printed but whose records the cut kept from being written
            // whole is played again, as it must be.
            const FolderRecords recorded = readFolder(tournamentFolder(records));
            // Only the games are looked at here. The faults readFolder finds in a folder just cut
            // off are dropped with it; the ones that count come from the reading in play() after
            // the run has ended.
            for (const GameKey &game : stretch.settled) {
                if (!recorded.games.contains(game))
                    run.touched.insert(game);
            }
            // A full disk must make rokal-cli stop by itself with status 1. A killed stretch has
            // no status to hold it to, so it is not checked.
            if (stretch.diskFilled && stretch.exitCode != 1)
                run.faults.append(
                    QStringLiteral("rokal-cli went on past the full disk (status %1)").arg(stretch.exitCode));
            continue;
        }
        if (plan.interruption)
            interruptions.prepend(*plan.interruption);
        // Statuses 0 and 3 are both accepted as an end of the tournament. The error text is cut to
        // 400 characters to keep the report readable.
        if (stretch.exitCode != 0 && stretch.exitCode != 3)
            run.faults.append(QStringLiteral("stretch %1 ended with status %2 (signal %3): %4")
                                  .arg(run.stretches.size())
                                  .arg(stretch.exitCode)
                                  .arg(stretch.signal)
                                  .arg(stretch.errors.left(400)));
        return run;
    }
}

// rokal-cli's resident size after the first games of a stretch and at its end.
struct Memory
{
    // Counted from 1, so the figure it belongs to is at this number less one. It stays 0 when the
    // stretch has no figures.
    int afterGames = 0;
    qint64 earlyKiB = 0;
    qint64 endKiB = 0;
};

// Picks two figures from those read at the games' ends: one early, after rokal-cli has warmed up,
// and the last one that is a real reading.
Memory memoryOf(const Stretch &stretch)
{
    Memory memory;
    // Without this the early figure would be taken from position 0 of an empty list.
    if (stretch.residentKiB.isEmpty())
        return memory;
    // A short stretch takes its early figure from just past its middle instead: with 30 figures
    // that is game 16, at position 15, and with 500 it is game 100, at position 99. The result
    // never exceeds the number of figures, as half of one figure rounds down to 0 and gives game
    // 1.
    memory.afterGames = std::min(memoryAfterGames, int(stretch.residentKiB.size() / 2) + 1);
    memory.earlyKiB = stretch.residentKiB.at(memory.afterGames - 1);
    // A game's end read after rokal-cli exited has no figure.
    for (const qint64 figure : stretch.residentKiB)
        memory.endKiB = figure > 0 ? figure : memory.endKiB;
    return memory;
}

// Counts how often the text occurs in the whole file, which is the number of lines as long as a
// line holds it once. A file that cannot be opened gives 0.
int countLines(const QString &path, const QString &containing)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(file.readAll()).count(containing));
}

// Pads but never cuts: a longer label pushes its value to the right. "rss, soak's last stretch
// after 100 games" has 40 characters, so its value starts 6 columns later than the others.
void row(QTextStream &out, const QString &label, const QString &value, const QString &note = {})
{
    out << "  " << label.leftJustified(34) << value.rightJustified(14);
    if (!note.isEmpty())
        out << "   " << note;
    out << '\n';
}

QString kib(qint64 value)
{
    return QStringLiteral("%1 KiB").arg(value);
}

// An empty list of faults is what makes a check hold; the result lets judge() combine the checks.
bool check(QTextStream &out, const QString &what, const QStringList &faults)
{
    out << (faults.isEmpty() ? "  ok      " : "  FAILED  ") << what << '\n';
    // At most 12 faults are printed, so 15 of them give 12 lines and "... and 3 more".
    for (const QString &fault : faults.mid(0, 12))
        out << "            " << fault << '\n';
    if (faults.size() > 12)
        out << "            ... and " << faults.size() - 12 << " more\n";
    return faults.isEmpty();
}

// Relies on stretch i having been given interruption i. That holds because soak() takes them from
// the front, one for each stretch, and goes on to another stretch only after one was carried out.
void printStretches(QTextStream &out, const Run &run, const QList<Interruption> &interruptions)
{
    for (qsizetype i = 0; i < run.stretches.size(); ++i) {
        const Stretch &stretch = run.stretches.at(i);
        // A signal goes before the exit status, and both give way below to the interruption when
        // the soak itself ended the stretch.
        QString how = stretch.signal != 0 ? QStringLiteral("ended by signal %1").arg(stretch.signal)
                                          : QStringLiteral("ended with status %1").arg(stretch.exitCode);
        if (stretch.killed || stretch.diskFilled)
            how = QStringLiteral("%1 after %2 games settled (+%3 ms), status %4")
                      .arg(interruptionName(interruptions.at(i)))
                      .arg(interruptions.at(i).afterGames)
                      .arg(interruptions.at(i).delayMs)
                      .arg(stretch.exitCode);
        row(out, QStringLiteral("stretch %1").arg(i + 1),
            QStringLiteral("%1 games").arg(stretch.settled.size()), how);
        // Shown for resumed stretches only, as the first one has nothing it resumed from.
        if (i > 0 && !stretch.firstLines.isEmpty())
            out << "      " << stretch.firstLines.first() << '\n';
        if (stretch.diskFilled)
            out << "      " << stretch.errors.section(QLatin1Char('\n'), -1) << '\n';
    }
}

// Prints the figures; whether they hold, or nothing when the stretch is too short to judge.
std::optional<bool> printMemory(QTextStream &out, const QString &what, const Stretch &stretch)
{
    const Memory memory = memoryOf(stretch);
    // Negative when rokal-cli ended smaller than it was early on, which always passes the limit.
    const qint64 growth = memory.endKiB - memory.earlyKiB;
    row(out, what + QStringLiteral(" after %1 games").arg(memory.afterGames), kib(memory.earlyKiB));
    // Only the plus sign is added by hand; a negative number brings its own minus. The games
    // counted are those after the early figure: 700 settled with the figure at 100 give 600.
    row(out, what + QStringLiteral(" at the end"), kib(memory.endKiB),
        QStringLiteral("%1%2 KiB over %3 games")
            .arg(growth >= 0 ? QStringLiteral("+") : QString())
            .arg(growth)
            .arg(stretch.settled.size() - memory.afterGames));
    // The figures are printed all the same. With 150 games and a figure for each, the early one is
    // from game 76, which leaves too few games after it to tell growth from warming up.
    if (stretch.settled.size() < 2 * memoryAfterGames)
        return std::nullopt;
    return growth <= allowedGrowthKiB;
}

struct Findings
{
    Run reference;
    Run soaked;
    // Kept as drawn, because printStretches needs them to name the cuts; soak() uses up a copy of
    // its own.
    QList<Interruption> interruptions;
    FolderRecords referenceRecords;
    FolderRecords soakedRecords;
    Comparison comparison;
    // From one last look over both runs, apart from what each run noted after its stretches.
    QStringList leftAtEnd;
    QString referenceLog;
    QString soakLog;
};

// Plays both runs one after the other, so that they do not compete for the machine, and reads the
// folders only when both have ended. The caller must have mounted the soak's file system before.
Findings play(const SoakSetup &setup, const QString &referenceRecords, const QString &soakRecords)
{
    Findings findings;
    const quint16 referencePort = freePorts(setup.gamesAtOnce, 0);
    const quint16 soakPort = freePorts(setup.gamesAtOnce, referencePort);
    // With no interruptions this is a single stretch, which makes it the measure for the soak.
    findings.reference = soak(setup, referenceRecords, referencePort, {});
    findings.interruptions = drawInterruptions(setup);
    findings.soaked = soak(setup, soakRecords, soakPort, findings.interruptions);
    // The pids of both runs, so that a process the reference left behind is found as well.
    QList<qint64> sessions;
    for (const Run *run : {&findings.reference, &findings.soaked})
        for (const Stretch &stretch : run->stretches)
            sessions.append(stretch.pid);
    findings.leftAtEnd = processesLeft(setup.workDir, sessions);
    findings.referenceRecords = readFolder(tournamentFolder(referenceRecords));
    findings.soakedRecords = readFolder(tournamentFolder(soakRecords));
    // Only the soak's touched games are handed over: those alone may differ from the reference
    // without being a fault.
    findings.comparison =
        compareWithReference(findings.soakedRecords, findings.referenceRecords, findings.soaked.touched);
    findings.referenceLog = tournamentFolder(referenceRecords) + QStringLiteral("/log.txt");
    findings.soakLog = tournamentFolder(soakRecords) + QStringLiteral("/log.txt");
    return findings;
}

// Prints only and decides nothing; what counts as a failure is left to judge().
void printFigures(QTextStream &out, const SoakSetup &setup, const Findings &findings)
{
    out << "Soak: " << setup.games << " games, seed " << setup.seed << ", " << setup.gamesAtOnce
        << " at once, practice server (pace 0, 1 year) with --faults " << setup.faultPercent
        << "; entrants: six sound practice bots and the faulty Linger, Crash and Gone; 3 tries a game\n";
    // Nanoseconds to seconds with one decimal: 83460000000 ns prints as 83.5 s.
    row(out, QStringLiteral("wall time, reference"),
        QStringLiteral("%1 s").arg(double(findings.reference.wallNs) / 1e9, 0, 'f', 1));
    row(out, QStringLiteral("wall time, soak"),
        QStringLiteral("%1 s").arg(double(findings.soaked.wallNs) / 1e9, 0, 'f', 1));
    // Both texts are searched for in the two log.txt files, so the tries of games that were later
    // given up count too, unlike in the games played below.
    for (const QString &what : {QStringLiteral("Starting Round"), QStringLiteral("Game Timed Out")}) {
        row(out,
            what == QStringLiteral("Starting Round") ? QStringLiteral("tries started, reference/soak")
                                                     : QStringLiteral("tries timed out, reference/soak"),
            QStringLiteral("%1/%2")
                .arg(countLines(findings.referenceLog, what))
                .arg(countLines(findings.soakLog, what)));
    }
    row(out, QStringLiteral("games played, reference/soak"),
        QStringLiteral("%1/%2")
            .arg(findings.referenceRecords.games.size())
            .arg(findings.soakedRecords.games.size()),
        QStringLiteral("the rest given up after their tries"));
    printStretches(out, findings.soaked, findings.interruptions);
    // Each game with results in at least one of the two runs falls into exactly one of the three
    // groups printed from here on. A game given up in both is in none of them.
    row(out, QStringLiteral("games equal to the reference"), QString::number(findings.comparison.equal));
    row(out, QStringLiteral("games replayed after a cut"),
        QString::number(findings.comparison.replayed.size()),
        QStringLiteral("running at a kill or the full disk, or given up before it: on with later tries"));
    for (const QString &game : findings.comparison.replayed)
        out << "      " << game << '\n';
    row(out, QStringLiteral("games differing otherwise"), QString::number(findings.comparison.faults.size()));
}

// Prints the memory figures; the faults among them, and in unjudged those too short to judge.
QStringList printMemories(QTextStream &out, const Findings &findings, QStringList *unjudged)
{
    QStringList faults;
    // For the soak only the last stretch is measured, since each resume starts a new rokal-cli
    // whose memory begins afresh. The pointers refer into findings, which outlives this function's
    // use of them.
    const std::pair<QString, const Stretch *> measured[] = {
        {QStringLiteral("rss, reference"), &findings.reference.stretches.last()},
        {QStringLiteral("rss, soak's last stretch"), &findings.soaked.stretches.last()}};
    // Three results: no value means too short to judge and is reported but fails nothing, false is
    // a fault, true adds nothing.
    for (const auto &[what, stretch] : measured) {
        const std::optional<bool> flat = printMemory(out, what, *stretch);
        if (!flat)
            unjudged->append(what);
        else if (!*flat)
            faults.append(what + QStringLiteral(" grew by more"));
    }
    out << "  Resident sizes are VmRSS of rokal-cli from /proc, read as each game's end is printed; the "
           "soak's\n"
           "  are of its last stretch, from its resume to the tournament's end.\n";
    return faults;
}

bool judge(QTextStream &out, const Findings &findings)
{
    QStringList unjudged;
    // Comes first because its faults feed the last check below, and because its rows belong above
    // the list of checks.
    const QStringList memoryFaults = printMemories(out, findings, &unjudged);
    row(out, QStringLiteral("processes left at the end"), QString::number(findings.leftAtEnd.size()),
        QStringLiteral("by program under the soak's folder or by rokal-cli's sessions"));
    // Each check is a label with the faults that would break it. The replayed games are left out
    // on purpose: they are printed as a figure and fail nothing.
    const std::pair<QString, QStringList> checks[] = {
        {QStringLiteral("every stretch ended as the soak made it end"),
         findings.soaked.faults + findings.reference.faults},
        {QStringLiteral("every game's records present once, soak"), findings.soakedRecords.faults},
        {QStringLiteral("every game's records present once, reference"), findings.referenceRecords.faults},
        {QStringLiteral("every game equal to the reference where the line-ups allow"),
         findings.comparison.faults},
        {QStringLiteral("no process left after any stretch or at the end"),
         findings.soaked.leftovers + findings.reference.leftovers + findings.leftAtEnd},
        {QStringLiteral("memory within %1 KiB of its figure after %2 games")
             .arg(allowedGrowthKiB)
             .arg(memoryAfterGames),
         memoryFaults},
    };
    bool held = true;
    // check() stands on the left so that it is run, and its line printed, even after an earlier
    // check has failed; the other way round the && would skip it.
    for (const auto &[what, faults] : checks)
        held = check(out, what, faults) && held;
    if (!unjudged.isEmpty())
        out << "          (not judged, under " << 2 * memoryAfterGames
            << " games: " << unjudged.join(QStringLiteral(", ")) << ")\n";
    return held;
}

// Gives nothing when a value is not a number or out of range, and leaves the message to main().
// For --help or an unknown option the parser ends the program itself.
std::optional<SoakSetup> readOptions(const QCoreApplication &app, bool *keep)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays a seeded tournament with faults, kills and a full disk, resuming after each, "
                       "and compares it with an uninterrupted run."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("games"), QStringLiteral("Games in the tournament (default 2000)."),
         QStringLiteral("N"), QStringLiteral("2000")},
        {QStringLiteral("seed"), QStringLiteral("The tournament's seed, and the interruptions' (default 7)."),
         QStringLiteral("N"), QStringLiteral("7")},
        {QStringLiteral("faults"),
         QStringLiteral("The share of games the server makes faulty, percent (default 30)."),
         QStringLiteral("PERCENT"), QStringLiteral("30")},
        {QStringLiteral("keep"), QStringLiteral("Keep the soak's folder and say where it is.")},
    });
    parser.process(app);
    SoakSetup setup;
    bool gamesOk = false;
    bool seedOk = false;
    bool faultsOk = false;
    // A default goes through the same conversion as a typed value. Text such as "2k" clears the
    // flag, which is why the flags are tested and not only the numbers.
    setup.games = parser.value(QStringLiteral("games")).toInt(&gamesOk);
    setup.seed = parser.value(QStringLiteral("seed")).toUInt(&seedOk);
    setup.faultPercent = parser.value(QStringLiteral("faults")).toInt(&faultsOk);
    *keep = parser.isSet(QStringLiteral("keep"));
    // Both ends of the ranges are allowed: 20 games pass and 19 do not, and a share of 0 or 100
    // percent is accepted.
    if (!gamesOk || setup.games < 20 || !seedOk || !faultsOk || setup.faultPercent < 0 ||
        setup.faultPercent > 100)
        return std::nullopt;
    return setup;
}

} // namespace

// Exits with 0 when every check held, 1 when one failed or the soak could not be set up, and 2 for
// bad options.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool keep = false;
    std::optional<SoakSetup> setup = readOptions(app, &keep);
    if (!setup) {
        std::fprintf(stderr,
                     "rokal-soak: --games takes 20 or more, --seed a whole number, --faults 0 to 100\n");
        return 2;
    }
    QTemporaryDir work;
    // Set at once, so that --keep also leaves the folder in place when a later step of the setup
    // fails.
    work.setAutoRemove(!keep);
    setup->workDir = work.path();
    QString error;
    // The files are written only into a folder that was really made, and the message below takes
    // its text from whichever of the two steps failed.
    if (!work.isValid() || !writeSoakFiles(*setup, &error)) {
        std::fprintf(stderr, "rokal-soak: %s\n", qPrintable(work.isValid() ? error : work.errorString()));
        return 1;
    }
    // The mount point has to exist before the mount. Only the soak's records go here; the
    // reference's lie beside it on the ordinary file system.
    const QString soakRecords = setup->workDir + QStringLiteral("/disk");
    QDir().mkpath(soakRecords);
    // A file system of its own, so that filling it fills nothing else.
    if (!runCommand(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), tmpfsSize,
                     QStringLiteral("tmpfs"), soakRecords})) {
        std::fprintf(stderr, "rokal-soak: cannot mount a tmpfs on %s (the full disk needs root)\n",
                     qPrintable(soakRecords));
        return 1;
    }
    // Has to come before play(), so that it is in force for every process the two runs start.
    becomeSubreaper();
    const Findings findings = play(*setup, setup->workDir + QStringLiteral("/reference"), soakRecords);
    QTextStream out(stdout);
    printFigures(out, *setup, findings);
    const bool held = judge(out, findings);
    // The tmpfs goes; a kept soak keeps a copy of its folder.
    if (keep) {
        // Must come before the umount, which discards everything on the tmpfs. The reference's
        // folder needs no copy, as it already lies in the kept folder.
        runCommand(QStringLiteral("cp"), {QStringLiteral("-a"), tournamentFolder(soakRecords),
                                          setup->workDir + QStringLiteral("/soaked")});
        out << "The soak's folder is kept: " << setup->workDir << " (soaked/, reference/Soak/)\n";
    }
    // Puts the whole report out before umount runs, whose own output goes to the same terminal.
    out.flush();
    // Must come before the return: the temporary folder is removed when main() ends, and a folder
    // still mounted on cannot be removed.
    runCommand(QStringLiteral("umount"), {soakRecords});
    return held ? 0 : 1;
}
