// The report's numbers from a small record: each letter's share over its
// last ten tries (a missed turn is no try), the vowel forms, what was
// clicked for what, the tries per day in the last weeks, the median time,
// and what to practise next.
#include "record.h"
#include "report.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDate Today(2026, 12, 31);

// Two children. Sara: ب twelve times (the oldest two right, then six right
// and four clicked as ت), ت clicked as ث three times and as ب once, a missed
// ج, one بَ right, and one ث right six weeks ago. Omar: ت right twice today.
struct Fixture
{
    QTemporaryDir dir;
    Record record{dir.filePath(QStringLiteral("r.sqlite"))};
    qint64 sara = *record.addChild(QStringLiteral("سارة"), QStringLiteral("cat"));
    qint64 omar = *record.addChild(QStringLiteral("عمر"), QStringLiteral("fish"));
    int minute = 0;

    void add(qint64 child, const char *target, const char *clicked, int ms, QDate day = Today)
    {
        Turn t;
        t.child = child;
        t.session = QStringLiteral("s");
        t.target = QString::fromUtf8(target);
        t.clicked = QString::fromUtf8(clicked);
        t.right = t.clicked == t.target;
        t.ms = ms;
        // In the order added, a minute apart.
        t.at = QDateTime(day, QTime(8, 0)).addSecs(60 * minute++);
        QVERIFY(record.addTurn(t));
    }

    Fixture()
    {
        add(sara, "ث", "ث", 5000, Today.addDays(-42));
        add(sara, "ب", "ب", 700, Today.addDays(-2));
        add(sara, "ب", "ب", 700, Today.addDays(-2));
        for (int i = 0; i < 10; ++i)
            add(sara, "ب", i % 5 < 2 ? "ت" : "ب", 1000 + 100 * i, Today.addDays(-1));
        add(sara, "ت", "ث", 2000);
        add(sara, "ت", "ب", 2100);
        add(sara, "ت", "ث", 2200);
        add(sara, "ت", "ث", 2300);
        add(sara, "ج", "", -1);
        add(sara, "بَ", "بَ", 900);
        add(omar, "ت", "ت", 400);
        add(omar, "ت", "ت", 600);
    }
};

QString shareOf(const QList<LetterShare> &list, const QString &letter)
{
    for (const LetterShare &s : list)
        if (s.letter == letter)
            return QStringLiteral("%1/%2").arg(s.right).arg(s.tries);
    return QStringLiteral("absent");
}

QString confusions(const Report &r)
{
    QStringList out;
    for (const Confusion &c : r.confusions)
        out << QStringLiteral("%1>%2:%3").arg(c.target, c.clicked).arg(c.count);
    return out.join(QLatin1Char(' '));
}

QString busyDays(const Report &r)
{
    QStringList out;
    for (const DayCount &d : r.days)
        if (d.tries > 0)
            out << QStringLiteral("-%1:%2").arg(d.day.daysTo(Today)).arg(d.tries);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestRecordReport : public QObject
{
    Q_OBJECT
private slots:
    void numbersFromASmallRecord_data();
    void numbersFromASmallRecord();
    void theGridsHaveEveryLetterAndForm();
    void anEmptyRecordReportsNothing();
};

void TestRecordReport::numbersFromASmallRecord_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("ba");
    QTest::addColumn<QString>("ta");
    QTest::addColumn<QString>("jim");
    QTest::addColumn<QString>("baFatha");
    QTest::addColumn<QString>("confusions");
    QTest::addColumn<QString>("days");
    QTest::addColumn<int>("medianMs");
    QTest::addColumn<QStringList>("practiseNext");
    // Sara's answers in the last four weeks: 700 700 1000..1900 2000..2300
    // 900; the one six weeks ago counts for its letter but not for the days
    // or the time.
    QTest::newRow("one child") << "sara" << "6/10" << "0/4" << "0/0" << "1/1"
                               << "ب>ت:4 ت>ث:3 ت>ب:1" << "-2:2 -1:10 -0:5" << 1500
                               << QStringList{"ت", "ب"};
    QTest::newRow("the whole class") << "all" << "6/10" << "2/6" << "0/0" << "1/1"
                                     << "ب>ت:4 ت>ث:3 ت>ب:1" << "-2:2 -1:10 -0:7" << 1400
                                     << QStringList{"ت", "ب"};
    QTest::newRow("a child who did well") << "omar" << "0/0" << "2/2" << "0/0" << "0/0" << "" << "-0:2" << 500
                                          << QStringList{};
}

void TestRecordReport::numbersFromASmallRecord()
{
    QFETCH(QString, who);
    Fixture f;
    const std::optional<qint64> child =
        who == QLatin1String("sara") ? f.sara : who == QLatin1String("omar") ? std::optional(f.omar) : std::nullopt;
    const Report r = buildReport(f.record, child, Today);
    QTEST(shareOf(r.letters, "ب"), "ba");
    QTEST(shareOf(r.letters, "ت"), "ta");
    QTEST(shareOf(r.letters, "ج"), "jim");
    QTEST(shareOf(r.forms, "بَ"), "baFatha");
    QTEST(confusions(r), "confusions");
    QTEST(busyDays(r), "days");
    QTEST(r.medianMs, "medianMs");
    QTEST(r.practiseNext, "practiseNext");
}

void TestRecordReport::theGridsHaveEveryLetterAndForm()
{
    Fixture f;
    const Report r = buildReport(f.record, f.sara, Today, 2);
    QCOMPARE(r.letters.size(), 28);
    QCOMPARE(r.letters.first().letter, QStringLiteral("أ"));
    QCOMPARE(r.letters.last().letter, QStringLiteral("ي"));
    // Letter by letter, the marks in the vowel drill's order.
    QCOMPARE(r.forms.size(), 28 * 4);
    QCOMPARE(r.forms[4].letter, QStringLiteral("بَ"));
    QCOMPARE(r.forms[5].letter, QStringLiteral("بِ"));
    QCOMPARE(r.forms[7].letter, QStringLiteral("بْ"));
    // Two weeks ending today, a bar each.
    QCOMPARE(r.days.size(), 14);
    QCOMPARE(r.days.first().day, Today.addDays(-13));
    QCOMPARE(r.days.last().day, Today);
}

void TestRecordReport::anEmptyRecordReportsNothing()
{
    QTemporaryDir dir;
    Record none(dir.filePath(QStringLiteral("never-made.sqlite")));
    const Report r = buildReport(none, std::nullopt, Today);
    QCOMPARE(r.letters.size(), 28);
    QCOMPARE(shareOf(r.letters, "ب"), QStringLiteral("0/0"));
    QVERIFY(r.confusions.isEmpty());
    QCOMPARE(r.days.size(), 28);
    QCOMPARE(r.medianMs, -1);
    QVERIFY(r.practiseNext.isEmpty());
    QVERIFY(!QFile::exists(none.path()));
}

QTEST_MAIN(TestRecordReport)
#include "tst_recordreport.moc"
