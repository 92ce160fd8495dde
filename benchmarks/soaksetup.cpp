/*
 * Prepares the soak's working folder and draws the random choices of a run. writeSoakFiles copies
 * the programs into bin and writes settings.ini and plan.ini, both built from the one entrants
 * table, so names and numbers of bots agree between them. freshRunArguments then points rokal-cli
 * at these files, and tournamentFolder relies on the tournament name that planText writes. Ports
 * are drawn from a secure seed and differ from run to run, while the interruptions come from
 * setup.seed and can be repeated.
 */
#include "soaksetup.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>

#include <algorithm>

namespace {

struct Entrant
{
    const char *name;
    // Starts with a blank when not empty, because settingsText appends it directly to the bot's
    // name.
    const char *options;
    // The most copies of it in one game.
    int most;
};

// Six sound bots and three faulty ones, one copy of those at most so that most games are played.
const Entrant entrants[] = {
    {"Alpha", "", 7},
    {"Bravo", "", 7},
    {"Charlie", "", 7},
    {"Delta", "", 7},
    {"Echo", "", 7},
    {"Foxtrot", "", 7},
    {"Linger", " --linger", 1},
    {"Crash", " --crash-after-join", 1},
    {"Gone", " --exit-at-once", 1},
};

// Short time-outs, so that a stalled game costs little, but with room for a machine under load:
// a sound game that times out would meet other line-ups than the reference's from then on.
constexpr int gameStartTimeout = 5;
constexpr int turnTimeout = 2;
constexpr int endOfGameTimeout = 1;
constexpr int tries = 3;
// drawInterruptions adds the full disk to these, so it returns one interruption more than this.
constexpr int kills = 3;

QString bin(const SoakSetup &setup, const QString &name)
{
    return setup.workDir + QStringLiteral("/bin/") + name;
}

// QFile::copy does not overwrite, so this fails when the target is already there, as in a workDir
// used before.
bool copyProgram(const QString &from, const QString &to, QString *error)
{
    if (QFile::copy(from, to))
        return true;
    *error = QStringLiteral("cannot copy %1 to %2").arg(from, to);
    return false;
}

bool writeFile(const QString &path, const QString &text, QString *error)
{
    QFile file(path);
    // The size is compared in UTF-8 bytes, as write counts them; a text with characters beyond
    // ASCII has more bytes than QChars.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size())
        return true;
    *error = QStringLiteral("cannot write %1").arg(path);
    return false;
}

// arg replaces just the numbered places, so {port} reaches the file as it stands.
QString settingsText(const SoakSetup &setup)
{
    QString text = QStringLiteral("[server]\nsComm=%1 --address 127.0.0.1 --port {port} --years 1 --pace 0 "
                                  "--listen-delay 0 --faults %2\n")
                       .arg(bin(setup, QStringLiteral("rokal-practice-server")))
                       .arg(setup.faultPercent);
    text += QStringLiteral("[timeouts]\nlGSTO=%1\nlTurnTO=%2\nlEOGTO=%3\n")
                .arg(gameStartTimeout)
                .arg(turnTimeout)
                .arg(endOfGameTimeout);
    text += QStringLiteral("[games]\niMaxTries=%1\nbOutputToTerminal=0\n[relay]\nbCheckBots=0\n").arg(tries);
    // Must equal the number of [botN] sections written below; both follow from entrants.
    text += QStringLiteral("[config]\niNumBots=%1\n").arg(std::size(entrants));
    int number = 0;
    for (const Entrant &entrant : entrants) {
        // The number is filled in first, then the three strings together in one pass. The seventh
        // entrant becomes [bot7] with a command ending in "--name Linger --linger".
        text += QStringLiteral("[bot%1]\nsBotName=%2\nsBotComm=%3 --port {port} --name %2%4\n")
                    .arg(++number)
                    .arg(QLatin1String(entrant.name), bin(setup, QStringLiteral("rokal-practice-bot")),
                         QLatin1String(entrant.options));
    }
    return text;
}

QString planText(const SoakSetup &setup)
{
    QString text =
        QStringLiteral("[tournament]\nname = Soak\naddress = 127.0.0.1\nrounds = 1\nlogCenters = yes\n"
                       "logMoves = yes\ncheckBots = no\n[round1]\ngames = %1\n")
            .arg(setup.games);
    for (const Entrant &entrant : entrants)
        text += QStringLiteral("bot = %1, 0, %2\n").arg(QLatin1String(entrant.name)).arg(entrant.most);
    return text;
}

// The listener closes when server goes out of scope, so the port is released again for the run.
bool portIsFree(quint16 port)
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, port);
}

} // namespace

bool writeSoakFiles(const SoakSetup &setup, QString *error)
{
    // mkpath also succeeds for a folder that exists. home is the folder runStretch sets as HOME.
    if (!QDir(setup.workDir).mkpath(QStringLiteral("bin")) ||
        !QDir(setup.workDir).mkpath(QStringLiteral("home"))) {
        *error = QStringLiteral("cannot make folders in %1").arg(setup.workDir);
        return false;
    }
    // The chain stops at the first step that fails, so error holds that step's reason.
    return copyProgram(QStringLiteral(ROKAL_CLI_PATH), soakProgram(setup), error) &&
           copyProgram(QStringLiteral(ROKAL_TOOLS_DIR "/rokal-practice-server"),
                       bin(setup, QStringLiteral("rokal-practice-server")), error) &&
           copyProgram(QStringLiteral(ROKAL_TOOLS_DIR "/rokal-practice-bot"),
                       bin(setup, QStringLiteral("rokal-practice-bot")), error) &&
           writeFile(setup.workDir + QStringLiteral("/settings.ini"), settingsText(setup), error) &&
           writeFile(setup.workDir + QStringLiteral("/plan.ini"), planText(setup), error);
}

QString soakProgram(const SoakSetup &setup)
{
    return bin(setup, QStringLiteral("rokal-cli"));
}

QStringList freshRunArguments(const SoakSetup &setup, const QString &records, quint16 port)
{
    return {QStringLiteral("--settings"),      setup.workDir + QStringLiteral("/settings.ini"),
            QStringLiteral("--plan"),          setup.workDir + QStringLiteral("/plan.ini"),
            QStringLiteral("--seed"),          QString::number(setup.seed),
            QStringLiteral("--games-at-once"), QString::number(setup.gamesAtOnce),
            QStringLiteral("--port"),          QString::number(port),
            QStringLiteral("--records"),       records};
}

// "Soak" must match the name line in planText.
QString tournamentFolder(const QString &records)
{
    return records + QStringLiteral("/Soak");
}

quint16 freePorts(int count, quint16 avoid)
{
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Below the kernel's range of ports for outgoing connections (32768 on), where any
        // program's connection could take one during the soak.
        const auto first = quint16(20000 + random.bounded(12000));
        // Skips a row that overlaps avoid's row of the same length; avoid 0 means there is none.
        // With count 10 and avoid 25000, first may not be 24991 to 25009.
        if (avoid != 0 && first < avoid + count && avoid < first + count)
            continue;
        bool free = true;
        for (int i = 0; i < count && free; ++i)
            free = portIsFree(quint16(first + i));
        if (free)
            return first;
    }
    return 0;
}

// The order of the draws is part of the result: an added or moved draw changes the interruptions
// that a given seed yields.
QList<Interruption> drawInterruptions(const SoakSetup &setup)
{
    QRandomGenerator random(setup.seed);
    QList<Interruption> interruptions;
    // bounded excludes its limit, so this is 0 to 3 and picks which of the four is the full disk.
    const int fullDiskAt = int(random.bounded(kills + 1));
    // With 2000 games a band is 250 and the offset below 0 to 124, so the four counts fall in
    // 200-324, 450-574, 700-824 and 950-1074. The minimum of 1 keeps the counts rising when there
    // are fewer than 8 games.
    const int band = std::max(1, setup.games / 8);
    for (int i = 0; i <= kills; ++i) {
        Interruption interruption;
        interruption.kind = i == fullDiskAt ? Interruption::Kind::FullDisk : Interruption::Kind::Kill;
        // Bands of an eighth of the games, from the first tenth on: no two come together.
        interruption.afterGames = setup.games / 10 + i * band + int(random.bounded(std::max(1, band / 2)));
        interruption.delayMs = int(random.bounded(500));
        interruptions.append(interruption);
    }
    return interruptions;
}
