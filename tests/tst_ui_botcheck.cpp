// Check Bots on the Bots tab of the Configuration dialog: the bots as typed, each started alone
// against a server of its own, and a table of what each did.
#include "model/configuration.h"
#include "support/practicetools.h"
#include "ui/dlgconfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class TestUiBotCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_bots_shows_each_bot_as_its_check_ends();
    void the_relay_and_check_switches_go_into_the_edits();
};

// One bot for each outcome: Alpha connects and gives its name, Mute connects but gives none, and
// Fixed cannot be checked at all.
void TestUiBotCheck::check_bots_shows_each_bot_as_its_check_ends()
{
    // The check puts its own server's address and port in for {host} and {port}.
    const QString bot =
        quotedPath(practiceBotPath()) + QStringLiteral(" --host {host} --port {port} --give-up");
    ConfigurationEdits edits;
    edits.serverComm = quotedPath(practiceServerPath()) +
                       QStringLiteral(" --address 127.0.0.1 --port {port} --listen-delay 0");
    // Kept short, since the check of Mute has to wait this time out to its end.
    edits.gsto = QStringLiteral("2");
    edits.turnTo = QStringLiteral("10");
    edits.eogto = QStringLiteral("5");
    edits.rows = {
        {QStringLiteral("1"), QStringLiteral("Alpha"), bot + QStringLiteral(" --name Alpha --version 8~3"),
         QString()},
        {QStringLiteral("2"), QStringLiteral("Mute"), bot + QStringLiteral(" --nameless"), QString()},
        {QStringLiteral("3"), QStringLiteral("Fixed"), quotedPath(practiceBotPath()), QString()}};
    dlgConfig dialog;
    dialog.fill(edits);
    dialog.setServerPlace(GamePlace{QStringLiteral("127.0.0.1"), QStringLiteral("1")});
    dialog.show();
    dialog.findChild<QPushButton *>(QStringLiteral("cmdCheckBots"))->click();

    auto *check = dialog.findChild<QDialog *>(QStringLiteral("dlgBotCheck"));
    QVERIFY(check && check->isVisible());
    auto *status = check->findChild<QLabel *>(QStringLiteral("lblBotCheck"));
    // The bots run while the event loop goes on, so the text is waited for. Only Mute counts as
    // failed; a bot not checked does not.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Bot Check Failed: 1 of 3 bots"), 15000);
    const auto *table = check->findChild<QTableWidget *>(QStringLiteral("fgdBotCheck"));
    // A cell without an item reads as empty text, the same as one left blank.
    const auto row = [table](int r) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(r, column) ? table->item(r, column)->text() : QString());
        return cells;
    };
    // The last column is only tested for having some text, as its content differs from run to run.
    QCOMPARE(row(0).mid(0, 4), QStringList({"Alpha", "yes", "yes", "Alpha 8~3"}));
    QVERIFY(!row(0).at(4).isEmpty());
    QCOMPARE(row(1), QStringList({"Mute", "yes", "yes", "", ""}));
    QCOMPARE(row(2), QStringList({"Fixed", "not checked", "", "", ""}));
    const QString failures =
        check->findChild<QPlainTextEdit *>(QStringLiteral("txtBotCheckFailures"))->toPlainText();
    QVERIFY2(failures.contains(QStringLiteral(
                 "bot \"Mute\": connected but sent no name within the Game Start Time Out of 2 s")),
             qPrintable(failures));
    QVERIFY(failures.contains(QStringLiteral("bot \"Fixed\": not checked")));
    // The dialog may be deleted a little after the click, so its absence is waited for too.
    check->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    QTRY_VERIFY(!dialog.findChild<QDialog *>(QStringLiteral("dlgBotCheck")));
}

void TestUiBotCheck::the_relay_and_check_switches_go_into_the_edits()
{
    // The two switches start with opposite values and are then both flipped, so mixing them up, or
    // handing back the values from fill, would show.
    ConfigurationEdits edits;
    edits.relay = false;
    edits.checkBots = true;
    dlgConfig dialog;
    dialog.fill(edits);
    auto *relay = dialog.findChild<QCheckBox *>(QStringLiteral("chkRelay"));
    auto *checkBots = dialog.findChild<QCheckBox *>(QStringLiteral("chkCheckBots"));
    QVERIFY(!relay->isChecked() && checkBots->isChecked());
    relay->setChecked(true);
    checkBots->setChecked(false);
    QVERIFY(dialog.edits().relay && !dialog.edits().checkBots);
}

QTEST_MAIN(TestUiBotCheck)
#include "tst_ui_botcheck.moc"
