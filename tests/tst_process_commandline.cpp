/*
 * Checks how splitCommandLine turns one line of text into a list of words, following shell quoting
 * but expanding nothing. Each _data function fills a table, and Qt Test runs the function of the
 * same name once per row. A good line must give exactly the listed words; a malformed one must
 * give no value and an error text that contains the row's reason.
 */
#include "runner/process/commandline.h"

#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_like_a_shell_data();
    void splits_like_a_shell();
    void malformed_lines_are_errors_data();
    void malformed_lines_are_errors();
};

void TestCommandLine::splits_like_a_shell_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("single word") << "dumbbot" << QStringList{"dumbbot"};
    QTest::newRow("blanks and tabs separate, runs collapse")
        << "  aiserver \t-start   -exit=0 " << QStringList{"aiserver", "-start", "-exit=0"};
    QTest::newRow("single quotes keep blanks") << "bot 'my name'" << QStringList{"bot", "my name"};
    QTest::newRow("single quotes keep backslashes and double quotes")
        << R"(bot 'a\b"c')" << QStringList{"bot", R"(a\b"c)"};
    QTest::newRow("double quotes keep blanks and single quotes")
        << R"(bot "it's here")" << QStringList{"bot", "it's here"};
    QTest::newRow("backslash escapes in double quotes")
        << R"(bot "q\" b\\ d\$ t\`")" << QStringList{"bot", R"(q" b\ d$ t`)"};
    // Neither b nor n is one of those four, so both backslashes stay; the raw string makes \n two
    // characters, not a line break.
    QTest::newRow("other backslashes in double quotes stay")
        << R"(bot "C:\bots\n")" << QStringList{"bot", R"(C:\bots\n)"};
    QTest::newRow("backslash outside quotes escapes a blank")
        << R"(/opt/my\ bots/bot -x)" << QStringList{"/opt/my bots/bot", "-x"};
    QTest::newRow("backslash outside quotes escapes a quote")
        << R"(bot \"x\')" << QStringList{"bot", R"("x')"};
    // With nothing after it to escape, the backslash is an ordinary character and no error, unlike
    // a quote left open.
    QTest::newRow("trailing backslash is kept") << R"(bot a\)" << QStringList{"bot", R"(a\)"};
    // Only an unquoted blank ends a word: -n, a b, c d and e touch each other, so they become one.
    QTest::newRow("quoted parts join into one word")
        << R"(bot -n"a b"'c d'e)" << QStringList{"bot", "-na bc de"};
    QTest::newRow("empty quotes make empty words") << R"(bot "" '' x)" << QStringList{"bot", "", "", "x"};
    QTest::newRow("nothing is expanded")
        << "bot $HOME ~ *.txt a|b >out ;" << QStringList{"bot", "$HOME", "~", "*.txt", "a|b", ">out", ";"};
}

void TestCommandLine::splits_like_a_shell()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);

    QString error;
    const std::optional<QStringList> split = splitCommandLine(line, &error);
    QVERIFY2(split.has_value(), qPrintable(error));
    QCOMPARE(*split, words);
}

void TestCommandLine::malformed_lines_are_errors_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << ""
                           << "empty";
    // Blanks alone start no word, so the reason is the same as for an empty line.
    QTest::newRow("only blanks") << " \t "
                                 << "empty";
    QTest::newRow("unterminated single quote") << "bot 'a b"
                                               << "unterminated single quote";
    QTest::newRow("unterminated double quote") << "bot \"a b"
                                               << "unterminated double quote";
    // The backslash takes the last quote as text, which leaves the string open at the end of the
    // line.
    QTest::newRow("escaped closing double quote") << R"(bot "a\")"
                                                  << "unterminated double quote";
}

void TestCommandLine::malformed_lines_are_errors()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);

    QString error;
    QVERIFY(!splitCommandLine(line, &error).has_value());
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The error text is optional: a null pointer must give the same refusal.
    QVERIFY(!splitCommandLine(line, nullptr).has_value());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_process_commandline.moc"
