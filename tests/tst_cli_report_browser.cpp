// report.html as a reader sees it: a tournament played by rokal-cli with the practice server and
// bots over TCP, and its report loaded by a real browser, Debian's chromium in headless mode.
// Skipped, saying so, where chromium is not installed (.ci/run installs it).
#include "cli/standingstable.h"
#include "support/clifixture.h"
#include "support/recordfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

namespace {

constexpr int kBrowserMs = 60000;

// Text as the browser writes a text node back: only &, < and > escaped.
QString asDomText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// The requests the page made: every request the network log shows started for a page of the
// file:// origin. The browser's own background requests carry no such key.
QStringList pageRequests(const QByteArray &netLog)
{
    const QJsonObject log = QJsonDocument::fromJson(netLog).object();
    const int startJob = log.value(QStringLiteral("constants"))
                             .toObject()
                             .value(QStringLiteral("logEventTypes"))
                             .toObject()
                             .value(QStringLiteral("URL_REQUEST_START_JOB"))
                             .toInt(-1);
    QStringList requests;
    for (const QJsonValue &event : log.value(QStringLiteral("events")).toArray()) {
        const QJsonObject params = event.toObject().value(QStringLiteral("params")).toObject();
        if (event.toObject().value(QStringLiteral("type")).toInt() == startJob &&
            params.value(QStringLiteral("network_isolation_key"))
                .toString()
                .contains(QStringLiteral("file://")))
            requests << params.value(QStringLiteral("url")).toString();
    }
    return requests;
}

} // namespace

class TestReportBrowser : public QObject
{
    Q_OBJECT

    QString m_chromium;
    QTemporaryDir m_work;

    // Headless, with nothing of its own reaching the network: every name resolves to nothing.
    QStringList browserArguments(const QString &profile) const
    {
        QStringList arguments = {"--headless",
                                 "--disable-gpu",
                                 "--disable-quic",
                                 "--no-first-run",
                                 "--disable-background-networking",
                                 "--disable-component-update",
                                 "--disable-sync",
                                 "--host-resolver-rules=MAP * ~NOTFOUND",
                                 "--enable-logging=stderr",
                                 "--v=0",
                                 "--user-data-dir=" + m_work.filePath(profile)};
        // Chromium's sandbox refuses to run as root; as any other user it stays on.
        if (geteuid() == 0)
            arguments << QStringLiteral("--no-sandbox");
        return arguments;
    }

    // Runs the browser to its end; its output and errors in *out and *errors.
    bool browse(const QStringList &arguments, QByteArray *out, QByteArray *errors)
    {
        ChildProcess browser(m_chromium, arguments);
        browser.process().setProcessChannelMode(QProcess::SeparateChannels);
        if (!browser.start())
            return false;
        if (!QTest::qWaitFor([&browser] { return browser.finished(); }, kBrowserMs)) {
            browser.stop();
            return false;
        }
        *out = browser.process().readAllStandardOutput();
        *errors = browser.errorOutput();
        // Its helpers share its process group, which stop() ends too.
        browser.stop();
        return browser.exitStatus() == QProcess::NormalExit && browser.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (m_chromium.isEmpty())
            QSKIP(
                "chromium is not installed: scripts/install-packages chromium installs it (as .ci/run does)");
    }

    void report_of_a_played_tournament_loads_whole_and_alone()
    {
        CliFixture fixture;
        fixture.writeSettings(fixture.serverCommand(QStringLiteral("--years 3 --pace 0")),
                              {"Alpha", "Bravo", "Zed"});
        {
            // A name that would be markup if the report did not escape it.
            QSettings ini(fixture.settingsPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("bot3/sBotComm"),
                         fixture.botCommand(QStringLiteral("<b>Zed</b>&amp;")));
        }
        const QString plan = fixture.writePlan(
            QStringLiteral("Browsed"), 1,
            QStringLiteral("[round1]\ngames = 3\nbot = Alpha, 0, 7\nbot = Bravo, 0, 7\nbot = Zed, 1, 7\n"));
        const std::unique_ptr<ChildProcess> cli = fixture.start({"--plan", plan, "--seed", "3"});
        QVERIFY(cli);
        QTRY_VERIFY_WITH_TIMEOUT(cli->finished(), kBrowserMs);
        QCOMPARE(cli->exitCode(), 0);
        const QString folder = fixture.folder(QStringLiteral("Browsed"));
        const QString report = folder + QStringLiteral("/report.html");
        QVERIFY(QFile::exists(report));
        const QString page = QUrl::fromLocalFile(report).toString();

        QByteArray dom;
        QByteArray errors;
        const QString netLog = m_work.filePath(QStringLiteral("net-log.json"));
        QVERIFY2(browse(browserArguments(QStringLiteral("dom")) +
                            QStringList{"--log-net-log=" + netLog, "--dump-dom", page},
                        &dom, &errors),
                 errors.constData());
        // No console message at all: the page has no script, so any would be an error or a refusal.
        for (const QByteArray &line : errors.split('\n'))
            QVERIFY2(!line.contains(":CONSOLE"), line.constData());
        QFile log(netLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(pageRequests(log.readAll()), QStringList());

        // The DOM the browser built holds every entrant with its mean score, and the charts.
        const QString text = QString::fromUtf8(dom);
        QVERIFY(text.contains(QStringLiteral("content=\"default-src 'none'; style-src 'unsafe-inline'\"")));
        QFile stats(folder + QStringLiteral("/stats.csv"));
        QVERIFY(stats.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = csvRows(QString::fromUtf8(stats.readAll()));
        const qsizetype mean = rows.first().indexOf(QStringLiteral("Mean Draw-Size"));
        QCOMPARE(rows.size(), 5); // the header, three entrants and All
        for (const QStringList &row : rows.mid(1, 3)) {
            const QString entrant = asDomText(row.at(1) + QLatin1Char(' ') + row.at(2));
            QVERIFY2(text.contains(QStringLiteral("<td class=\"name\">%1</td>").arg(entrant)),
                     qPrintable(entrant));
            QVERIFY2(text.contains(QStringLiteral("<td>%1</td>").arg(row.at(mean))),
                     qPrintable(row.at(mean)));
        }
        QVERIFY(text.contains(QStringLiteral("&lt;b&gt;Zed&lt;/b&gt;&amp;amp; 1")));
        QVERIFY(!text.contains(QStringLiteral("<b>Zed")));
        QCOMPARE(text.count(QStringLiteral("<tr class=\"entrant\">")), 3);
        QCOMPARE(text.count(QStringLiteral("<svg class=\"bar\"")), 3);
        QCOMPARE(text.count(QStringLiteral("<svg class=\"centres\"")), 3);
        QCOMPARE(text.count(QStringLiteral("<polyline ")), 21);

        // The picture the README shows, where it is asked for: scripts/report-screenshot.
        const QString picture = m_work.filePath(QStringLiteral("report.png"));
        QByteArray out;
        QVERIFY2(browse(browserArguments(QStringLiteral("picture")) +
                            QStringList{"--window-size=1000,1300", "--hide-scrollbars",
                                        "--screenshot=" + picture, page},
                        &out, &errors),
                 errors.constData());
        QVERIFY(QFileInfo(picture).size() > 10000);
        const QString keep = qEnvironmentVariable("ROKAL_REPORT_SCREENSHOT");
        if (!keep.isEmpty()) {
            QFile::remove(keep);
            QVERIFY(QFile::copy(picture, keep));
        }
    }
};

QTEST_GUILESS_MAIN(TestReportBrowser)
#include "tst_cli_report_browser.moc"
