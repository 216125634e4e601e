// Counter fields and the twips conversion: the arithmetic every drill rests on.
#include "counter.h"
#include "twips.h"

#include <QTest>

// Checks, from tables of rows, that a counter held as decimal text is incremented and reduced by a
// divisor without being cut to a machine number, and that rectangles converted from twips still
// meet where their edges met. Qt Test runs each _data slot before its partner, which then runs
// once per row, so the column names and types must match what the partner fetches. The cases share
// no state.
class TestCounter : public QObject
{
    Q_OBJECT
private slots:
    void incrementWritesPlainDigits_data();
    void incrementWritesPlainDigits();
    void remainderReadsTheWholeCount_data();
    void remainderReadsTheWholeCount();
    void touchingControlsStillTouch_data();
    void touchingControlsStillTouch();
};

void TestCounter::incrementWritesPlainDigits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("zero") << "0" << "1";
    QTest::newRow("carry into a new digit") << "9" << "10";
    QTest::newRow("carry through nines") << "1999" << "2000";
    QTest::newRow("past the 32-bit limit") << "2147483647" << "2147483648";
    QTest::newRow("past exact doubles") << "9007199254740992" << "9007199254740993";
    // Twenty nines already exceed 2^64, so the carry has to run through the text itself and
    // lengthen it by one digit.
    QTest::newRow("twenty nines") << "99999999999999999999" << "100000000000000000000";
    // A number written back has no leading zeros, whatever the text held.
    QTest::newRow("leading zeros") << "007" << "8";
    QTest::newRow("leading zeros and a carry") << "0099" << "100";
    QTest::newRow("all zeros") << "000" << "1";
}

void TestCounter::incrementWritesPlainDigits()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QCOMPARE(counterIncrement(before), after);
}

void TestCounter::remainderReadsTheWholeCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<int>("remainder");
    QTest::newRow("0 mod 7") << "0" << 7 << 0;
    QTest::newRow("6 mod 7") << "6" << 7 << 6;
    QTest::newRow("49 mod 49") << "49" << 49 << 0;
    QTest::newRow("195 mod 196") << "195" << 196 << 195;
    QTest::newRow("32-bit limit mod 7") << "2147483647" << 7 << 1;
    QTest::newRow("one past the limit mod 49") << "2147483648" << 49 << 44;
    // Cut to 32 bits this count would be 5 and leave 5; the whole count leaves 93.
    QTest::newRow("2^32+5 mod 196") << "4294967301" << 196 << 93;
    // Cut to 64 bits this would be 6 and leave 6; 2^64 itself leaves 2, hence 8.
    QTest::newRow("2^64+6 mod 49") << "18446744073709551622" << 49 << 8;
    QTest::newRow("2^53+1 mod 7, past exact doubles") << "9007199254740993" << 7 << 5;
    // The sign follows the dividend, as with the C++ remainder operator: -3, not 4.
    QTest::newRow("negative keeps its sign") << "-3" << 7 << -3;
}

void TestCounter::remainderReadsTheWholeCount()
{
    QFETCH(QString, count);
    QFETCH(int, divisor);
    QFETCH(int, remainder);
    QCOMPARE(counterRemainder(count, divisor), remainder);
}

void TestCounter::touchingControlsStillTouch_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("nextLeft");
    // Letter selectors of the vowel screen that meet at an odd twips edge.
    QTest::newRow("selectors 5 and 6 meet at 5610") << 4995.0 << 615.0 << 5610.0;
    QTest::newRow("half-pixel edge 7.5 px") << 0.0 << 112.5 << 112.5;
    QTest::newRow("choices 3 and 2 of the letter screen") << 4860.0 << 1215.0 << 6075.0;
    // Left and width both on half pixels: rounding the width on its own
    // would give 8 pixels, where the edges 7.5 and 15 give 7.
    QTest::newRow("half-pixel left and width") << 112.5 << 112.5 << 225.0;
}

void TestCounter::touchingControlsStillTouch()
{
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(double, nextLeft);
    const QRect a = twipsRect(left, 0, width, 10);
    const QRect b = twipsRect(nextLeft, 0, 100, 10);
    // QRect::right() is left + width - 1, so the first free pixel is one further. For 112.5 +
    // 112.5 twips the left edge is 8 and the width 7: right() is 14, and the neighbour starts at
    // 15.
    QCOMPARE(a.right() + 1, b.left());
}

QTEST_APPLESS_MAIN(TestCounter)
#include "tst_counter.moc"
