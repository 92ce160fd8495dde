// The Bots page after real tournaments against the practice server and bots, each bot behind
// the relay of its seat: what each configured bot did, as bots.txt has it.
#include "support/practicetools.h"
#include "support/tournamentfixture.h"
#include "ui/tabcontrol.h"

#include <QFile>
#include <QTableWidget>
#include <QTest>

namespace {

// The grid's column of each figure the tests read.
constexpr int kBot = 0;
constexpr int kSeats = 1;
constexpr int kSummaries = 9;
constexpr int kExits = 10;
constexpr int kOrderTimeOuts = 11;
constexpr int kMedianOrder = 12;

} // namespace

class TestUiBots : public QObject
{
    Q_OBJECT

    std::unique_ptr<TournamentFixture> m_fixture;

    Setup &setup() const { return m_fixture->setup(); }

    QString botCommand(const QString &name, const QString &options) const
    {
        return quotedPath(practiceBotPath()) +
               QStringLiteral(" --host {host} --port {port} --name %1 %2").arg(name, options);
    }

    // The grid's row of the bot, as cells; empty when the grid has none.
    QStringList rowOf(const QString &bot) const
    {
        const auto *grid = m_fixture->controls().child<QTableWidget>("grdBots");
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, kBot) && grid->item(row, kBot)->text() == bot) {
                QStringList cells;
                for (int column = 0; column < grid->columnCount(); ++column)
                    cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
                return cells;
            }
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TournamentFixture>();
        setup().lGSTO = 20;
        setup().lTurnTO = 3;
        setup().lEOGTO = 5;
        setup().iMaxTries = 1;
    }
    void cleanup()
    {
        m_fixture->closeAndVerifyNothingSurvives();
        m_fixture.reset();
    }

    void each_configured_bot_has_its_row_data()
    {
        QTest::addColumn<QString>("otherOptions");
        QTest::addColumn<QString>("ending");
        // The other bot's seat: summaries, exits, order time-outs.
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QStringList>("alpha");
        QTest::newRow("both play to the summary") << QString() << "Tournament Completed"
                                                  << QStringList{"1", "0", "0"} << QStringList{"6", "0", "0"};
        QTest::newRow("one stops ordering") << QStringLiteral("--order-turns 1") << "Games Given Up"
                                            << QStringList{"0", "0", "1"} << QStringList{"0", "0", "0"};
    }
    void each_configured_bot_has_its_row()
    {
        QFETCH(QString, otherOptions);
        QFETCH(QString, ending);
        QFETCH(QStringList, other);
        QFETCH(QStringList, alpha);
        setup().sServerComm =
            quotedPath(practiceServerPath()) +
            QStringLiteral(" --address {host} --port {port} --pace 0 --years 1 --await-orders");
        m_fixture->useBots({{"Alpha", botCommand(QStringLiteral("Alpha"), QString())},
                            {"Other", botCommand(QStringLiteral("Other"), otherOptions)}});
        // One seat for the other bot, six for Alpha.
        m_fixture->setLimits(1, QStringLiteral("2"), 1, 1);
        m_fixture->run(QStringLiteral("Bots"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->idleWith(ending), 60000);

        const QStringList otherRow = rowOf(QStringLiteral("Other"));
        const QStringList alphaRow = rowOf(QStringLiteral("Alpha"));
        QVERIFY2(!otherRow.isEmpty() && !alphaRow.isEmpty(), "a configured bot has no row");
        QCOMPARE(otherRow.at(kSeats), QStringLiteral("1"));
        QCOMPARE(alphaRow.at(kSeats), QStringLiteral("6"));
        QCOMPARE((QStringList{otherRow.at(kSummaries), otherRow.at(kExits), otherRow.at(kOrderTimeOuts)}),
                 other);
        QCOMPARE((QStringList{alphaRow.at(kSummaries), alphaRow.at(kExits), alphaRow.at(kOrderTimeOuts)}),
                 alpha);
        // Behind a relay the order times are known.
        QVERIFY(!alphaRow.at(kMedianOrder).isEmpty());
        // The page shows what bots.txt holds: a row per bot under its header.
        QCOMPARE(m_fixture->records(QStringLiteral("bots.txt")).size(), 3);
        // With a game played, report.html lists the same failures per bot.
        QFile report(m_fixture->folder() + QStringLiteral("/report.html"));
        if (ending == QStringLiteral("Tournament Completed")) {
            QVERIFY(report.open(QIODevice::ReadOnly));
            QVERIFY(
                QString::fromUtf8(report.readAll())
                    .contains(QStringLiteral("<td class=\"name\">Other</td><td>1</td><td>%1</td><td>%2</td>")
                                  .arg(other.at(1), other.at(2))));
        }
    }
};

QTEST_MAIN(TestUiBots)
#include "tst_ui_bots.moc"
