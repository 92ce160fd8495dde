/*
 * Checks how the host and port of a game get into command lines, and how games in different slots
 * get different ports. A slot number and the server's port give a GamePlace, or nothing when no
 * usable port results; fillPlaceholders then puts a place's host and port where a text has {host}
 * and {port}. The two steps are tested apart, with places built by hand for the filling.
 */
#include "runner/process/gameplace.h"

#include <QTest>

class TestGamePlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeholders_are_filled_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server") << "server --address {host} --port {port}"
                                << "server --address 127.0.0.1 --port 16714";
        QTest::newRow("every one of them") << "{port}{port} {host}:{port}"
                                           << "1671416714 127.0.0.1:16714";
        QTest::newRow("a directory") << "/games/{port}/run"
                                     << "/games/16714/run";
        // Near misses stay as they are: the match is case-sensitive, takes the whole name and
        // needs the closing brace.
        QTest::newRow("other braces stay") << "{Port} {hostname} {} {port"
                                           << "{Port} {hostname} {} {port";
        QTest::newRow("none") << "bot --port 16713"
                              << "bot --port 16713";
    }
    void placeholders_are_filled()
    {
        QFETCH(QString, text);
        QTEST(fillPlaceholders(text, GamePlace{QStringLiteral("127.0.0.1"), QStringLiteral("16714")}),
              "expected");
    }

    void filled_text_is_not_filled_again()
    {
        // Each value is the other's placeholder. Replacing {host} and then {port} over the whole
        // text would give "{port} {port}" and then "{host} {host}", so inserted text must not be
        // scanned again.
        const GamePlace place{QStringLiteral("{port}"), QStringLiteral("{host}")};
        QCOMPARE(fillPlaceholders(QStringLiteral("{host} {port}"), place), QStringLiteral("{port} {host}"));
    }

    void slots_count_up_from_the_server_port_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("expected"); // empty: no place
        // Slot 0 needs no arithmetic, so the port is handed on as text, leading space included,
        // even when it is no number.
        QTest::newRow("the first slot keeps the port as typed") << " 16713" << 0 << " 16713";
        QTest::newRow("the first slot even with no number") << "abc" << 0 << "abc";
        QTest::newRow("the fourth slot") << "16713" << 3 << "16716";
        QTest::newRow("the last port there is") << "65534" << 1 << "65535";
        // 65535 + 1 = 65536 does not fit the 16 bits of a port.
        QTest::newRow("past the last port") << "65535" << 1 << "";
        QTest::newRow("no number") << "abc" << 1 << "";
        // The sum would be 1, a possible port, but the starting port itself has to be valid.
        QTest::newRow("port 0") << "0" << 1 << "";
    }
    void slots_count_up_from_the_server_port()
    {
        QFETCH(QString, port);
        QFETCH(int, slot);
        QFETCH(QString, expected);
        const std::optional<GamePlace> place = placeOfSlot(QStringLiteral("10.0.0.2"), port, slot);
        QCOMPARE(place.has_value(), !expected.isEmpty());
        if (place) {
            QCOMPARE(place->port, expected);
            QCOMPARE(place->host, QStringLiteral("10.0.0.2"));
        }
    }
};

QTEST_GUILESS_MAIN(TestGamePlace)
#include "tst_game_place.moc"
