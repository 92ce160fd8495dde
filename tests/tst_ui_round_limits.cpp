// The Rounds page's limit and games boxes: Min and Max kept in order, the whole-number rule, and
// each round keeping its own games and limits.
#include "support/roundspagefixture.h"
#include "ui/updown.h"
#include "ui/wholenumberbox.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// QObject has to be the first base for moc. The page helpers used in the tests, such as typeInto()
// and limits(), come from the fixture.
class TestRoundLimits : public QObject, private RoundsPageFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so limits start at 0 and games at 1 wherever a test
    // has not typed yet.
    void init() { openOnFreshSettings(); }
    void cleanup() { closeAll(); }

    void raising_min_raises_max_and_lowering_max_lowers_min()
    {
        clickRow(2);
        typeInto(minBox(), QStringLiteral("3"));
        QCOMPARE(maxBox()->text(), QStringLiteral("3"));
        // A Limits value holds the Min and Max texts, then the two numbers. The extra parentheses
        // keep the macro from splitting the braces at their commas.
        QCOMPARE(limits(2), (Limits{"3", "3", 3, 3}));

        // The box changed last wins: Max 1 is below Min 3, so Min comes down to 1 and Max is not
        // pushed back up.
        typeInto(maxBox(), QStringLiteral("1"));
        QCOMPARE(minBox()->text(), QStringLiteral("1"));
        QCOMPARE(limits(2), (Limits{"1", "1", 1, 1}));
        // The boxes edit the selected row alone, so the other three must still have their starting
        // limits.
        for (const int other : {1, 3, 4})
            QCOMPARE(limits(other), (Limits{"0", "0", 0, 0}));
    }

    void spin_buttons_step_the_limits_and_keep_them_in_order()
    {
        const auto click = [](UpDown *upDown, const char *button) {
            QTest::mouseClick(upDown->findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
        };
        clickRow(3);
        // Max is already 0, the lowest value, so the step down changes nothing.
        click(child<UpDown>("udMax"), "down");
        QCOMPARE(limits(3), (Limits{"0", "0", 0, 0}));
        // Two steps take Min from 0 to 2, and Max is pulled along from 0 to 2.
        click(child<UpDown>("udMin"), "up");
        click(child<UpDown>("udMin"), "up");
        QCOMPARE(limits(3), (Limits{"2", "2", 2, 2}));
        // Max goes from 2 to 1 and takes Min with it, as typing does.
        click(child<UpDown>("udMax"), "down");
        QCOMPARE(limits(3), (Limits{"1", "1", 1, 1}));
    }

    // Each case starts from Min 2 and Max 5 on row 1.
    void bot_boxes_follow_the_whole_number_rule_data()
    {
        // The keys replace what the box held, and "\b" is the backspace key, which leaves it
        // empty. minText and maxText are what both boxes show afterwards, min and max the numbers
        // kept for the row.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("beeps");
        // 7 is the largest limit, so 9 is cut to 7 first, and only then is Max raised from 5 to 7.
        QTest::newRow("9 in Min becomes 7 and raises Max") << "txtMin"
                                                           << "9"
                                                           << "7"
                                                           << "7" << 7 << 7 << 0;
        QTest::newRow("9 in Max becomes 7") << "txtMax"
                                            << "9"
                                            << "2"
                                            << "7" << 2 << 7 << 0;
        QTest::newRow("emptied Min becomes 0") << "txtMin"
                                               << "\b"
                                               << "0"
                                               << "5" << 0 << 5 << 0;
        QTest::newRow("emptied Max becomes 0 and lowers Min") << "txtMax"
                                                              << "\b"
                                                              << "0"
                                                              << "0" << 0 << 0 << 0;
        // Zeros in front are allowed here. Max, raised from 5, takes over the text "007" and not
        // just the number.
        QTest::newRow("007 in Min stays as typed") << "txtMin"
                                                   << "007"
                                                   << "007"
                                                   << "007" << 7 << 7 << 0;
        QTest::newRow("within the pair nothing follows") << "txtMax"
                                                         << "3"
                                                         << "2"
                                                         << "3" << 2 << 3 << 0;
        // A refused key leaves the old text in place, so both limits stay at 2 and 5 and one beep
        // is counted.
        QTest::newRow("letter in Min beeps") << "txtMin"
                                             << "x"
                                             << "2"
                                             << "5" << 2 << 5 << 1;
        QTest::newRow("minus in Max beeps") << "txtMax"
                                            << "-"
                                            << "2"
                                            << "5" << 2 << 5 << 1;
    }
    void bot_boxes_follow_the_whole_number_rule()
    {
        QFETCH(QString, target);
        QFETCH(QString, keys);
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, beeps);
        setLimits(1, QStringLiteral("2"), QStringLiteral("5"));
        auto *typedInto = box(qPrintable(target));
        // Created after setLimits(), so only the keys of this row can be counted.
        QSignalSpy refused(typedInto, &WholeNumberBox::keyRefused);
        typeInto(typedInto, keys);
        QCOMPARE(refused.count(), beeps);
        QCOMPARE(minBox()->text(), minText);
        QCOMPARE(maxBox()->text(), maxText);
        QCOMPARE(limits(1), (Limits{minText, maxText, min, max}));
    }

    void leading_zeros_read_as_the_number_when_the_round_comes_back()
    {
        setRounds(2);
        clickRow(4);
        // Max is set to 7 first. Min 007 then equals it, so Max is not raised and keeps its own
        // text "7".
        typeInto(maxBox(), QStringLiteral("7"));
        typeInto(minBox(), QStringLiteral("007"));
        QCOMPARE(minBox()->text(), QStringLiteral("007"));
        QCOMPARE(limits(4), (Limits{"007", "7", 7, 7}));

        showRound(2);
        // The second argument counts rounds from 0, so 1 means round 2, whose limits have not been
        // touched.
        QCOMPARE(limits(4, 1), (Limits{"0", "0", 0, 0}));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        showRound(1);
        // Coming back writes the text anew from the stored number, so "007" is now "7" in the row
        // and in the box.
        QCOMPARE(limits(4), (Limits{"7", "7", 7, 7}));
        QCOMPARE(minBox()->text(), QStringLiteral("7"));
        // Row 4 is still the selected one after changing rounds twice.
        QCOMPARE(child<QLabel>("lblBot")->text(), QStringLiteral("RandBot"));
    }

    void each_round_keeps_its_games_and_limits()
    {
        setRounds(3);
        // Typed while round 1 is showing; rounds 2 and 3 must not take over the 5.
        typeInto(gamesBox(), QStringLiteral("5"));
        setLimits(2, QStringLiteral("1"), QStringLiteral("4"));

        showRound(2);
        QCOMPARE(gamesBox()->text(), QStringLiteral("1"));
        // Checks all rows of round 2, so a limit carried over from round 1 would be found in
        // whichever row it landed.
        for (const Limits &shown : allLimits(1))
            QCOMPARE(shown, (Limits{"0", "0", 0, 0}));
        QCOMPARE(minBox()->text(), QStringLiteral("0"));
        QCOMPARE(maxBox()->text(), QStringLiteral("0"));
        typeInto(gamesBox(), QStringLiteral("12"));
        setLimits(2, QStringLiteral("6"), QStringLiteral("7"));

        // Going back shows that the entries for round 2 did not overwrite those of round 1, for
        // the same row 2.
        showRound(1);
        QCOMPARE(gamesBox()->text(), QStringLiteral("5"));
        QCOMPARE(limits(2), (Limits{"1", "4", 1, 4}));
        QCOMPARE(minBox()->text(), QStringLiteral("1"));
        QCOMPARE(maxBox()->text(), QStringLiteral("4"));
        // Nothing was typed for round 3, so it shows the starting value of 1.
        showRound(3);
        QCOMPARE(gamesBox()->text(), QStringLiteral("1"));
        showRound(2);
        QCOMPARE(gamesBox()->text(), QStringLiteral("12"));
        QCOMPARE(limits(2, 1), (Limits{"6", "7", 6, 7}));

        // The list counts from 0, so round 1's games are at index 0.
        const auto &games = m_window->setup().lNumGames;
        QCOMPARE(games.at(0), 5);
        QCOMPARE(games.at(1), 12);
        QCOMPARE(games.at(2), 1);
    }

    void games_box_is_corrected_at_once_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("games");
        // The games box accepts 1 to 32767, so an empty box and 0 both become 1, unlike the limit
        // boxes, where 0 is allowed.
        QTest::newRow("emptied becomes 1") << "\b"
                                           << "1" << 1;
        QTest::newRow("zero becomes 1") << "0"
                                        << "1" << 1;
        QTest::newRow("largest is kept") << "32767"
                                         << "32767" << 32767;
        QTest::newRow("above becomes the largest") << "32768"
                                                   << "32767" << 32767;
        QTest::newRow("32-bit largest becomes the largest") << "2147483647"
                                                            << "32767" << 32767;
        // The fifth 9 makes 99999, which is cut to 32767 at once. Each further digit goes past the
        // limit again, so the text never grows long.
        QTest::newRow("many digits become the largest") << "99999999999999999999"
                                                        << "32767" << 32767;
        // The 0 is corrected to 1 as soon as it is typed; 4 then makes 14 and 2 makes 142.
        // Correcting only at the end would give 42.
        QTest::newRow("a leading 0 is corrected before the next key") << "042"
                                                                      << "142" << 142;
        QTest::newRow("letter beeps") << "a"
                                      << "1" << 1;
    }
    void games_box_is_corrected_at_once()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, games);
        // Nothing confirms the entry or leaves the box here, so both checks see the result of the
        // keys alone.
        typeInto(gamesBox(), keys);
        QCOMPARE(gamesBox()->text(), shown);
        QCOMPARE(m_window->setup().lNumGames.at(0), games);
    }
};

QTEST_MAIN(TestRoundLimits)
#include "tst_ui_round_limits.moc"
